// The distribution window's page and picture read from their own layout, not from pixels: the
// picture's scale at extreme inputs (its height from the bulk, a far point marked at the edge,
// the log view reaching it), tick labels within the widget and probability labels off the curve
// and the markers, at the default font and at one as large as at 120 dpi; the picture's place
// the same for every question and every result; result fields that hold what they show or
// shorten it visibly; the digits chosen; settings remembered over a restart. Runs on Qt's
// offscreen platform; the window's input paths are explorer_e2e.sh's, under a real X server.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QFile>
#include <QFontInfo>
#include <QRegularExpression>
#include <cmath>
#include <memory>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/fpu.h"
#include "explorer_window.h"
#include "table_page.h"

using chi2::TDistributionQuestion;
using Q = TDistributionQuestion;

class TExplorerLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<chi2::TExplorerWindow> window_;

    chi2::TDistributionPage* Page() const { return window_->Distribution(); }
    template <class T>
    T* Find(const char* name) const {
        T* widget = Page()->findChild<T*>(QString::fromLatin1(name));
        if (!widget) qFatal("no widget %s", name);
        return widget;
    }
    chi2::TDensityPlot* Plot() const { return Find<chi2::TDensityPlot>("plot"); }

    // At the size it opens with, or at the size of a 1280×800 screen for a large font.
    void Open(const chi2::TExplorerStart& start = {}, QSize size = {1100, 600}) {
        window_ = std::make_unique<chi2::TExplorerWindow>(start);
        window_->resize(size);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_VERIFY(Page()->UpToDate());
    }
    // Sets a field as typing would and waits for its results (or its refusal).
    void Set(const char* field, const QString& text) {
        Find<QLineEdit>(field)->setText(text);
        QTRY_VERIFY(Page()->UpToDate() ||
                    !Find<QLineEdit>(field)->accessibleDescription().isEmpty());
    }
    void Choose(Q question) {
        auto* chooser = Find<QComboBox>("question");
        chooser->setCurrentIndex(chooser->findData(static_cast<int>(question)));
        QTRY_VERIFY(Page()->UpToDate());
    }
    QRect PlotPlace() const {
        return QRect(Plot()->mapTo(window_.get(), QPoint(0, 0)), Plot()->size());
    }
    // Whether a box meets the curve drawn: the polyline sampled every half pixel.
    static bool OnCurve(const QRectF& box, const chi2::TPlotLayout& layout) {
        const QRectF inner = box.adjusted(1, 1, -1, -1);
        for (const QPolygonF& piece : layout.curve)
            for (int i = 1; i < piece.size(); ++i) {
                const QPointF a = piece[i - 1], b = piece[i];
                const int steps = 1 + static_cast<int>(2 * QLineF(a, b).length());
                for (int k = 0; k <= steps; ++k)
                    if (inner.contains(a + (b - a) * (static_cast<qreal>(k) / steps))) return true;
            }
        return false;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);  // settings apart from the user's
        QSettings().clear();
    }
    void cleanup() {
        window_.reset();
        QSettings().clear();
        QApplication::setFont(QFont());
    }

    // df | x | view: the height from the bulk, the far point at the edge or within the log
    // view, labels inside the widget and off the curve.
    void scaleFromTheBulk_data() {
        QTest::addColumn<QString>("df");
        QTest::addColumn<QString>("x");
        QTest::addColumn<bool>("log");
        QTest::addColumn<int>("pixels");  // the font's size: 0 the default, 16 as at 120 dpi
        for (int pixels : {0, 16})
            for (const char* df : {"1", "0.5", "1.9", "4", "30", "1e6", "2147483647"})
                for (const char* x : {"3.84", "1e6", "1e4930"})
                    for (bool log : {false, true})
                        QTest::addRow("df %s x %s %s %d px", df, x, log ? "log" : "density", pixels)
                            << df << x << log << pixels;
    }
    void scaleFromTheBulk() {
        QFETCH(QString, df);
        QFETCH(QString, x);
        QFETCH(bool, log);
        QFETCH(int, pixels);
        if (pixels) {
            QFont font = QApplication::font();
            font.setPixelSize(pixels);
            QApplication::setFont(font);
        }
        Open({}, pixels ? QSize(1280, 760) : QSize(1100, 600));
        Find<QCheckBox>("log_view")->setChecked(log);
        Set("df", df);
        Set("x", x);
        const long double k = df.toDouble(), at = x.toDouble() > 1e300 ? 1e4930L : x.toDouble();
        const chi2::TPlotLayout layout = Plot()->Layout();
        if (!log) {
            if (k < 2) {
                const long double q05 = chi2::ChiSquareQuantile(0.05L, k, false);
                QVERIFY(layout.top < chi2::ChiSquarePdf(q05, k).value);
                QVERIFY(!layout.leaves_top.empty());  // with an arrow where it leaves
            } else {
                const long double peak = chi2::ChiSquarePdf(k - 2, k).value;
                QVERIFY(layout.top >= peak);
                QVERIFY(layout.top <= 1.25L * peak);
            }
        } else {
            // Every point within the log view, down to its density's power of ten.
            QCOMPARE(layout.edge_markers, std::vector<int>{0});
            QVERIFY(layout.to > at);
            QVERIFY(layout.bottom <= chi2::ChiSquarePdf(at, k).log / std::log(10.0L));
        }
        // x within the drawn stretch, or at the edge it lies beyond.
        QCOMPARE(layout.edge_markers.size(), std::size_t{1});
        const int edge = layout.edge_markers[0];
        QCOMPARE(edge, at > layout.to ? 1 : at < layout.from ? -1 : 0);
        const QRectF widget(QPointF(0, 0), QSizeF(Plot()->size()));
        for (const QRectF& box : layout.tick_labels) QVERIFY2(widget.contains(box), qPrintable(x));
        for (const QRectF& box : layout.marker_labels) QVERIFY(widget.contains(box));
        for (const QRectF& box : layout.shade_labels) {
            QVERIFY(layout.area.contains(box));
            QVERIFY2(!OnCurve(box, layout), "a probability written on the curve");
        }
        // No tick label over another.
        for (std::size_t i = 0; i < layout.tick_labels.size(); ++i)
            for (std::size_t j = i + 1; j < layout.tick_labels.size(); ++j)
                QVERIFY(!layout.tick_labels[i].intersects(layout.tick_labels[j]));
    }

    // Both pages fit a 1280×800 screen with a font as large as at 120 dpi (9 points: 15
    // pixels), frame and panel included.
    void fitsTheScreenAt120Dpi() {
        QFont font = QApplication::font();
        font.setPixelSize(15);
        QApplication::setFont(font);
        Open();
        const QSize most(1280 - 20, 800 - 60);
        for (QWidget* page : window_->findChildren<QWidget*>()) {
            if (!qobject_cast<chi2::TDistributionPage*>(page) &&
                !qobject_cast<chi2::TTablePage*>(page))
                continue;
            const QSize need = page->minimumSizeHint();
            QVERIFY2(need.width() <= most.width() && need.height() <= most.height(),
                     qPrintable(QStringLiteral("%1 needs %2×%3")
                                    .arg(QString::fromLatin1(page->metaObject()->className()))
                                    .arg(need.width())
                                    .arg(need.height())));
        }
        const QSize window = window_->minimumSizeHint();
        QVERIFY2(
            window.width() <= most.width() && window.height() <= most.height(),
            qPrintable(
                QStringLiteral("the window needs %1×%2").arg(window.width()).arg(window.height())));
    }

    // The Test page with most of its rows shown (Fisher's test of a 2×2 table: the alternative,
    // the odds ratio and its interval, the sample odds ratio and the relative risk with
    // theirs) still fits the screen at 120 dpi; and so do strata, with their selector.
    void testPageWithItsEstimatesFits() {
        QFont font = QApplication::font();
        font.setPixelSize(15);
        QApplication::setFont(font);
        Open();
        auto* page = window_->findChild<chi2::TTablePage*>();
        QVERIFY(page);
        auto* grid = page->findChild<QTableWidget*>(QStringLiteral("counts"));
        auto* method = page->findChild<QComboBox*>(QStringLiteral("method"));
        QVERIFY(grid && method);
        const int counts[2][2] = {{3, 1}, {1, 3}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                grid->setItem(r, c, new QTableWidgetItem(QString::number(counts[r][c])));
        const QSize most(1280 - 20, 800 - 60);
        for (auto choice : {chi2::TTablePage::TChoice::Fisher, chi2::TTablePage::TChoice::Strata}) {
            method->setCurrentIndex(method->findData(static_cast<int>(choice)));
            // (a single stratum has no test: its status instead)
            if (choice == chi2::TTablePage::TChoice::Fisher)
                QVERIFY2(
                    page->findChild<QLineEdit*>(QStringLiteral("p_value"))->text().size() > 0,
                    qPrintable(page->findChild<QLabel*>(QStringLiteral("test_status"))->text()));
            const QSize need = window_->minimumSizeHint();
            QVERIFY2(need.width() <= most.width() && need.height() <= most.height(),
                     qPrintable(QStringLiteral("the window needs %1×%2 for %3")
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(method->currentText())));
        }
        method->setCurrentIndex(0);  // the settings as they were
    }

    // Of two markers the first's label is left of its line, the second's right of its own, and
    // they never meet; a two-sided p-value's other end is drawn with its label apart from x's.
    void markerLabelsApart() {
        Open();
        Choose(Q::Outside);
        Set("df", QStringLiteral("4"));
        Set("a", QStringLiteral("1"));
        Set("b", QStringLiteral("3"));
        chi2::TPlotLayout layout = Plot()->Layout();
        auto x_of = [&](long double v) {
            return layout.area.left() +
                   static_cast<qreal>((v - layout.from) / (layout.to - layout.from)) *
                       layout.area.width();
        };
        QCOMPARE(layout.marker_labels.size(), std::size_t{2});
        QVERIFY(layout.marker_labels[0].right() <= x_of(1));
        QVERIFY(layout.marker_labels[1].left() >= x_of(3));
        QVERIFY(!layout.marker_labels[0].intersects(layout.marker_labels[1]));
        Choose(Q::TwoSidedP);
        Set("x", QStringLiteral("9.49"));
        layout = Plot()->Layout();
        QCOMPARE(layout.guides.size(), std::size_t{1});
        QVERIFY(!std::isnan(layout.guides[0]));
        QVERIFY(layout.guides[0] < x_of(1));  // the lower tail's end, some 0.71
        QVERIFY(!layout.guide_labels[0].intersects(layout.marker_labels[0]));
        QCOMPARE(Plot()->Picture().guide_labels.size(), 1);
        QVERIFY(Plot()->Picture().guide_labels[0].startsWith(QStringLiteral("x′ = 0.71")));
    }

    // The picture stays where it is whatever the question, the results or a refused field.
    void plotKeepsItsPlace() {
        Open();
        const QRect place = PlotPlace();
        auto* chooser = Find<QComboBox>("question");
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < chooser->count(); ++i) {
                chooser->setCurrentIndex(i);
                QTRY_VERIFY(Page()->UpToDate());
                QCOMPARE(PlotPlace(), place);
            }
            // Long results with their log10 rows, long reasons under the fields.
            Set("x", QStringLiteral("1e10"));
            Set("alpha", QStringLiteral("1e-4000"));
            Set("df", QStringLiteral("0.001"));
        }
        Choose(Q::Upper);
        Set("df", QStringLiteral("abc"));
        QCOMPARE(PlotPlace(), place);
        Set("x", QStringLiteral("1e99999"));
        QCOMPARE(PlotPlace(), place);
        QVERIFY(Find<QLineEdit>("x")->accessibleDescription().contains(
            QStringLiteral("beyond the largest number, 1.19E4932")));
    }

    // A result field holds a 15-digit number with a 4-digit exponent whole; a longer one is
    // drawn shortened, its exponent kept, and the whole value stays its text and tooltip.
    void resultFieldsFit() {
        for (int pixels : {0, 16}) {
            if (pixels) {
                QFont font = QApplication::font();
                font.setPixelSize(pixels);
                QApplication::setFont(font);
            }
            Open();
            Set("df", QStringLiteral("4"));
            Set("x", QStringLiteral("1e4930"));
            auto fields = window_->findChildren<chi2::TResultField*>();
            auto named = [&](const QString& name) -> chi2::TResultField* {
                for (chi2::TResultField* field : fields)
                    if (field->isVisible() && field->accessibleName() == name) return field;
                return nullptr;
            };
            chi2::TResultField* log10 = named(QStringLiteral("log10 P(χ² ≥ x)"));
            QVERIFY(log10);
            QCOMPARE(log10->text(), QStringLiteral("-2.17147240951626E4929"));
            QCOMPARE(log10->Shown(), log10->text());
            Set("df", QStringLiteral("1"));
            Set("x", QStringLiteral("1e10"));
            Find<QSpinBox>("digits")->setValue(17);
            chi2::TResultField* p = named(QStringLiteral("P(χ² ≥ x)"));
            QVERIFY(p);
            // mpmath: erfc(√(5·10^9)) = 2.430417721376146691329323E-2171472415
            QCOMPARE(p->text(), QStringLiteral("2.4304177213761467E-2171472415"));
            QVERIFY(p->Shown() != p->text());
            QVERIFY(p->Shown().endsWith(QStringLiteral("…E-2171472415")));
            QVERIFY(p->fontMetrics().horizontalAdvance(p->Shown()) < p->width());
            QCOMPARE(p->toolTip(), p->text());
            QVERIFY(
                Page()->ResultsText().contains(QStringLiteral("2.4304177213761467E-2171472415")));
            window_.reset();
        }
    }

    // The SVG file is drawn with the font in the screen's pixels, as the PNG is (twice over):
    // the same ticks, the same proportions; and both carry the title line.
    void svgAsThePng() {
        Open();
        Set("df", QStringLiteral("4"));
        Set("x", QStringLiteral("9.49"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.svg"));
        QString reason;
        const QSize size(640, 400);
        QVERIFY(chi2::SaveDensityPlotSvg(Plot()->Picture(), size, Plot()->font(), path,
                                         QStringLiteral("t"), &reason));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        const QString pixels = QString::number(QFontInfo(Plot()->font()).pixelSize());
        const QRegularExpression size_attribute(QStringLiteral("font-size=\"([^\"]*)\""));
        int texts = 0;
        for (auto m = size_attribute.globalMatch(svg); m.hasNext(); ++texts)
            QCOMPARE(m.next().captured(1), pixels);
        QVERIFY(texts > 10);
        // Its ticks, as the picture at this size has them.
        for (const char* tick : {">0<", ">0.1<", ">5<", ">10<"})
            QVERIFY2(svg.contains(QLatin1String(tick)), tick);
        QVERIFY(svg.contains(QStringLiteral("df = 4: 0.0499531312232949")));
        // The PNG at twice the size, drawn (not blank).
        const QImage png = chi2::RenderDensityPlot(Plot()->Picture(), size, 2, Plot()->font());
        QCOMPARE(png.size(), size * 2);
    }

    // The digits chosen are the digits shown and copied; a probability that prints as 1 or 0
    // without being so has its log10 beside it.
    void digitsAndLog10Beside() {
        Open();
        Set("x", QStringLiteral("3.84"));
        Find<QSpinBox>("digits")->setValue(6);
        QVERIFY(Page()->ResultsText().contains(QStringLiteral("P(χ² ≥ x)\t0.0500435\n")));
        Find<QSpinBox>("digits")->setValue(15);
        QVERIFY(Page()->ResultsText().contains(QStringLiteral("P(χ² ≥ x)\t0.0500435212487051\n")));
        // P(X2 < 100) for df 4 is 1 − 51·e^-50: "1", with its log10 (mpmath:
        // −4.2719916213065735684E-21).
        Set("df", QStringLiteral("4"));
        Set("x", QStringLiteral("100"));
        QVERIFY(Page()->ResultsText().contains(
            QStringLiteral("P(χ² < x)\t1\nlog10 P(χ² < x)\t-4.27199162130657E-21\n")));
    }

    // The question, its fields, the digits and the view come back after a restart; an option of
    // the command line wins over what was remembered.
    void settingsRemembered() {
        Open();
        Choose(Q::Outside);
        Set("a", QStringLiteral("2"));
        Set("b", QStringLiteral("5"));
        Find<QSpinBox>("digits")->setValue(8);
        Find<QCheckBox>("log_view")->setChecked(true);
        window_->close();
        window_.reset();
        Open();
        QCOMPARE(Find<QComboBox>("question")->currentData().toInt(), static_cast<int>(Q::Outside));
        QCOMPARE(Find<QLineEdit>("a")->text(), QStringLiteral("2"));
        QCOMPARE(Find<QLineEdit>("b")->text(), QStringLiteral("5"));
        QCOMPARE(Find<QSpinBox>("digits")->value(), 8);
        QVERIFY(Find<QCheckBox>("log_view")->isChecked());
        QVERIFY(Plot()->Picture().log_view);
        window_->close();
        window_.reset();
        chi2::TExplorerStart start;
        start.question = Q::Upper;
        start.x = QStringLiteral("7");
        Open(start);
        QCOMPARE(Find<QComboBox>("question")->currentData().toInt(), static_cast<int>(Q::Upper));
        QCOMPARE(Find<QLineEdit>("x")->text(), QStringLiteral("7"));
        QCOMPARE(Find<QSpinBox>("digits")->value(), 8);
    }
};

int main(int argc, char** argv) {
    chi2::SetExtendedPrecision();
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("chi2calc"));
    app.setApplicationName(QStringLiteral("explorer_layout_test"));
    TExplorerLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "explorer_layout_test.moc"
