#include "table_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "field_reasons.h"
#include "number_field.h"
#include "number_reading.h"
#include "number_writing.h"
#include "test_conclusion.h"
#include "widget_helpers.h"

namespace chi2 {

namespace {

// The most cells the grid takes: beyond, a table is for the command line.
constexpr int kMaxCells = 10000;
// The largest file a CSV may come from, for the same reason.
constexpr qint64 kMaxFileBytes = 4 << 20;

const QColor kProblemColour(0xf6, 0xd0, 0xd0);

// The user's choices of what the crosstab shows and of α, kept from one run to the next (in
// the application's settings, as the distribution page's).
const QString kShownKey = QStringLiteral("test/cell_statistics");
const QString kAlphaKey = QStringLiteral("test/alpha");

// Tab moves from cell to cell as in a spreadsheet, but leaves the grid after its last cell (and
// Shift+Tab before its first) instead of starting over: the keyboard is never caught in it.
class TCountsGrid : public QTableWidget {
public:
    TCountsGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        if (action == MoveNext && current.row() == rowCount() - 1 &&
            current.column() == columnCount() - 1)
            return {};
        if (action == MovePrevious && current.row() == 0 && current.column() == 0) return {};
        return QTableWidget::moveCursor(action, modifiers);
    }
};

}  // namespace

TTablePage::TTablePage(QWidget* parent) : QWidget(parent), separator_(LocaleDecimalSeparator()) {
    grid_ = new TCountsGrid(2, 2, this);
    grid_->setObjectName(QStringLiteral("counts"));
    grid_->setAccessibleName(tr("Counts"));
    grid_->installEventFilter(this);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Cells for counts of some 7 digits, so that 8 columns and 6 rows show at 1280×800 above
    // the crosstab.
    grid_->horizontalHeader()->setDefaultSectionSize(
        grid_->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    auto* grid_label =
        new QLabel(tr("Cou&nts (rows and columns of a table, or one row or column)"), this);
    grid_label->setBuddy(grid_);
    grid_label->setWordWrap(true);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* add_row = button(tr("Add &row"), "add_row");
    QPushButton* remove_row = button(tr("Remo&ve row"), "remove_row");
    QPushButton* add_column = button(tr("Add co&lumn"), "add_column");
    QPushButton* remove_column = button(tr("Remove col&umn"), "remove_column");
    QPushButton* paste = button(tr("&Paste"), "paste");
    QPushButton* open = button(tr("&Open CSV…"), "open_csv");
    QPushButton* clear = button(tr("Cle&ar"), "clear");

    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("method"));
    method_->addItem(tr("Pearson's chi-square"), static_cast<int>(TTestMethod::Pearson));
    method_->addItem(tr("Likelihood ratio (G)"), static_cast<int>(TTestMethod::LikelihoodRatio));
    method_->addItem(tr("Fisher's exact test (2×2)"), static_cast<int>(TTestMethod::Fisher));
    correction_ = new QCheckBox(tr("Yates' &correction (2×2)"), this);
    correction_->setObjectName(QStringLiteral("correction"));
    correction_->setChecked(true);
    expected_ = new QLineEdit(this);
    expected_->setObjectName(QStringLiteral("expected"));
    expected_->setPlaceholderText(tr("equal"));
    expected_->setAccessibleName(tr("Expected proportions"));
    expected_->installEventFilter(this);
    // What a crosstab's cell can show beneath its count (Column % and Total % have no letter
    // left that their words hold).
    const std::array<std::pair<QString, const char*>, kCellStatistics> statistics = {{
        {QString(), nullptr},
        {tr("E&xpected"), "show_expected"},
        {tr("Ro&w %"), "show_row_percent"},
        {tr("Column %"), "show_column_percent"},
        {tr("Total %"), "show_total_percent"},
        {tr("Contr&ibution"), "show_contribution"},
        {tr("Pear&son residual"), "show_pearson"},
        {tr("Standardi&zed residual"), "show_standardized"},
    }};
    QSettings settings;
    // Expected counts unless the user chose otherwise.
    const QStringList chosen =
        settings.value(kShownKey, QStringList{QString::number(int(TCellStatistic::Expected))})
            .toStringList();
    for (int k = 1; k < kCellStatistics; ++k) {
        shown_[k] = new QCheckBox(statistics[k].first, this);
        shown_[k]->setObjectName(QLatin1String(statistics[k].second));
        shown_[k]->setChecked(chosen.contains(QString::number(k)));
    }
    alpha_ = new QLineEdit(this);
    alpha_->setObjectName(QStringLiteral("test_alpha"));
    alpha_->setAccessibleName(tr("Significance level α"));
    alpha_->setText(
        settings.value(kAlphaKey, Text(std::string("0") + separator_ + "05")).toString());
    alpha_->installEventFilter(this);

    auto* options = new QFormLayout;
    auto* method_label = new QLabel(tr("&Method"), this);
    method_label->setBuddy(method_);
    options->addRow(method_label, method_);
    options->addRow(QString(), correction_);
    expected_label_ = new QLabel(tr("&Expected proportions"), this);
    expected_label_->setBuddy(expected_);
    options->addRow(expected_label_, expected_);

    auto* conclusion_box = new QGroupBox(tr("Conclusion"), this);
    auto* conclusion = new QFormLayout(conclusion_box);
    auto* alpha_label = new QLabel(tr("Si&gnificance level α"), conclusion_box);
    alpha_label->setBuddy(alpha_);
    conclusion->addRow(alpha_label, alpha_);
    critical_ = MakeResultRow(tr("Critical value"), conclusion_box);
    critical_.value->setObjectName(QStringLiteral("critical_value"));
    critical_.value->setAccessibleName(tr("Critical value"));
    critical_.value->installEventFilter(this);
    conclusion->addRow(critical_.name, critical_.value);
    conclusion_ = new QLabel(conclusion_box);
    conclusion_->setObjectName(QStringLiteral("conclusion"));
    conclusion_->setWordWrap(true);
    conclusion_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    conclusion->addRow(conclusion_);

    auto* results_box = new QGroupBox(tr("Results"), this);
    auto* results = new QFormLayout(results_box);
    auto row = [this, results, results_box](TResultRow& r, const QString& name,
                                            const char* object) {
        r = MakeResultRow(name, results_box);
        r.value->setObjectName(QLatin1String(object));
        r.value->setAccessibleName(name);
        r.value->installEventFilter(this);  // Ctrl+C without a selection copies the results
        results->addRow(r.name, r.value);
    };
    row(test_, tr("Test"), "result_test");
    row(method_row_, tr("Method"), "result_method");
    row(statistic_, tr("Statistic"), "statistic");
    row(df_, tr("df"), "result_df");
    row(p_, tr("p-value"), "p_value");
    row(log10_p_, tr("log10 p-value"), "log10_p_value");
    row(n_, tr("n"), "n");
    row(cramers_v_, tr("Cramér's V"), "cramers_v");
    p_.value->setMinimumWidth(
        p_.value->fontMetrics().horizontalAdvance(QStringLiteral("0,00000000000000E-0000")));

    warning_ = new QLabel(this);
    warning_->setWordWrap(true);
    warning_->setObjectName(QStringLiteral("warning"));
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setObjectName(QStringLiteral("test_status"));
    // The crosstab: read only, its rows as short as the text allows, so that a table of some
    // 6×8 counts with a statistic beside each shows whole in a 1280×800 window.
    auto* crosstab_box = new QGroupBox(tr("Crosstab"), this);
    crosstab_ = new QTableWidget(crosstab_box);
    crosstab_->setObjectName(QStringLiteral("crosstab"));
    crosstab_->setAccessibleName(tr("Crosstab"));
    crosstab_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    crosstab_->verticalHeader()->setDefaultSectionSize(crosstab_->fontMetrics().height() + 6);
    crosstab_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    crosstab_->installEventFilter(this);
    auto* choices = new QGridLayout;
    for (int k = 1; k < kCellStatistics; ++k)
        choices->addWidget(shown_[k], (k - 1) / 4, (k - 1) % 4);
    auto* crosstab_layout = new QVBoxLayout(crosstab_box);
    crosstab_layout->addLayout(choices);
    crosstab_layout->addWidget(crosstab_, 1);
    to_distribution_ = button(tr("Show in &distribution"), "to_distribution");
    QPushButton* copy = button(tr("Cop&y results"), "copy_test");
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setObjectName(QStringLiteral("test_note"));
    note_->hide();

    auto* edit_buttons = new QHBoxLayout;
    for (QPushButton* b : {add_row, remove_row, add_column, remove_column})
        edit_buttons->addWidget(b);
    edit_buttons->addStretch(1);
    auto* file_buttons = new QHBoxLayout;
    for (QPushButton* b : {paste, open, clear}) file_buttons->addWidget(b);
    file_buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(grid_label);
    left->addWidget(grid_, 1);
    left->addLayout(edit_buttons);
    left->addLayout(file_buttons);
    left->addWidget(note_);
    left->addWidget(crosstab_box, 2);
    auto* result_buttons = new QHBoxLayout;
    result_buttons->addWidget(to_distribution_);
    result_buttons->addWidget(copy);
    result_buttons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addWidget(conclusion_box);
    right->addWidget(results_box);
    right->addWidget(warning_);
    right->addWidget(status_);
    right->addLayout(result_buttons);
    right->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 3);
    top->addLayout(right, 2);

    // Tab order: the grid and its buttons, the options, the results, the buttons beneath.
    QWidget* order[] = {grid_,
                        add_row,
                        remove_row,
                        add_column,
                        remove_column,
                        paste,
                        open,
                        clear,
                        method_,
                        correction_,
                        expected_,
                        alpha_,
                        critical_.value,
                        test_.value,
                        method_row_.value,
                        statistic_.value,
                        df_.value,
                        p_.value,
                        log10_p_.value,
                        n_.value,
                        cramers_v_.value,
                        to_distribution_,
                        copy,
                        shown_[1],
                        shown_[2],
                        shown_[3],
                        shown_[4],
                        shown_[5],
                        shown_[6],
                        shown_[7],
                        crosstab_};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(add_row, &QPushButton::clicked, this, &TTablePage::AddRow);
    connect(remove_row, &QPushButton::clicked, this, &TTablePage::RemoveRow);
    connect(add_column, &QPushButton::clicked, this, &TTablePage::AddColumn);
    connect(remove_column, &QPushButton::clicked, this, &TTablePage::RemoveColumn);
    connect(paste, &QPushButton::clicked, this, &TTablePage::Paste);
    connect(open, &QPushButton::clicked, this, &TTablePage::OpenCsv);
    connect(clear, &QPushButton::clicked, this, &TTablePage::Clear);
    connect(copy, &QPushButton::clicked, this, &TTablePage::CopyResults);
    connect(to_distribution_, &QPushButton::clicked, this, [this] {
        if (result_ && result_->method != TTestMethod::Fisher)
            emit ShowInDistribution(result_->df, result_->statistic);
    });
    connect(grid_, &QTableWidget::itemChanged, this, [this] {  // the user's edit of a cell
        Note(QString());  // what became of a file or a copy is past
        Recompute();
    });
    connect(method_, &QComboBox::currentIndexChanged, this, &TTablePage::Recompute);
    connect(correction_, &QCheckBox::toggled, this, &TTablePage::Recompute);
    connect(expected_, &QLineEdit::textChanged, this, &TTablePage::Recompute);
    for (int k = 1; k < kCellStatistics; ++k)
        connect(shown_[k], &QCheckBox::toggled, this, [this] {
            RememberChoices();
            ShowCrosstab();
        });
    connect(alpha_, &QLineEdit::textChanged, this, [this] {
        RememberChoices();
        ShowConclusion();
    });
    Recompute();
}

void TTablePage::Note(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

QString TTablePage::Number(long double value, int digits) const {
    return Text(FormatNumber(value, separator_, digits));
}

void TTablePage::Refill(const std::function<void()>& change) {
    {
        const QSignalBlocker quiet(grid_);
        change();
    }
    Note(QString());  // what became of an earlier file, paste or copy is past
    Recompute();
}

void TTablePage::SetShape(int rows, int columns) {
    Refill([&] {
        grid_->setRowCount(rows);
        grid_->setColumnCount(columns);
    });
}

void TTablePage::AddRow() { SetShape(grid_->rowCount() + 1, grid_->columnCount()); }
void TTablePage::AddColumn() { SetShape(grid_->rowCount(), grid_->columnCount() + 1); }
void TTablePage::RemoveRow() {
    if (grid_->rowCount() > 1) SetShape(grid_->rowCount() - 1, grid_->columnCount());
}
void TTablePage::RemoveColumn() {
    if (grid_->columnCount() > 1) SetShape(grid_->rowCount(), grid_->columnCount() - 1);
}

void TTablePage::Clear() {
    Refill([&] {
        grid_->clear();  // the items and the labels
        grid_->setRowCount(2);
        grid_->setColumnCount(2);
        grid_->setCurrentCell(0, 0);
    });
}

bool TTablePage::GridEmpty() const {
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid_->item(r, c);
                item && !item->text().trimmed().isEmpty())
                return false;
    return true;
}

void TTablePage::RememberChoices() const {
    QStringList chosen;
    for (int k = 1; k < kCellStatistics; ++k)
        if (shown_[k]->isChecked()) chosen << QString::number(k);
    QSettings settings;
    settings.setValue(kShownKey, chosen);
    settings.setValue(kAlphaKey, alpha_->text());
}

// Counts at (row, column) onwards, the grid grown to hold them; the table's labels become the
// grid's where it starts at the corner.
void TTablePage::PlaceTable(const TCountTable& table, int row, int column) {
    Refill([&] {
        grid_->setRowCount(std::max(grid_->rowCount(), row + table.rows));
        grid_->setColumnCount(std::max(grid_->columnCount(), column + table.columns));
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c)
                grid_->setItem(
                    row + r, column + c,
                    new QTableWidgetItem(Text(RoundTripNumber(table.At(r, c), separator_))));
        if (row != 0 || column != 0) return;
        for (int r = 0; r < static_cast<int>(table.row_labels.size()); ++r)
            grid_->setVerticalHeaderItem(r, new QTableWidgetItem(Text(table.row_labels[r])));
        for (int c = 0; c < static_cast<int>(table.column_labels.size()); ++c)
            grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(Text(table.column_labels[c])));
    });
}

bool TTablePage::Fits(long long rows, long long columns) {
    if (rows * columns <= kMaxCells) return true;
    Note(tr("The table would have more than %1 cells, which this window does not take.")
             .arg(kMaxCells));
    return false;
}

// How a table whose reading could have gone another way was read, and how to have it read
// the other way; empty where it is sure. Each note starts with a blank, to follow a sentence.
QString TTablePage::ReadingNotes(const TCountTable& table) const {
    QString notes;
    for (const TTableNote& note : table.notes) {
        QString text;
        switch (note.kind) {
        case TReadingNote::DecimalComma:
            text =
                tr("Line %1: %2 was read as one number, the comma being the decimal separator; "
                   "separate the cells by semicolons or tabs to read them as cells.");
            break;
        case TReadingNote::GuessedHeader:
            text =
                tr("Line %1 was read as a header, as %2 is not a number; correct it in the file to "
                   "count it.");
            break;
        }
        notes += QLatin1Char(' ') + text.arg(note.line).arg(QString::fromStdString(note.cell));
    }
    return notes;
}

void TTablePage::LoadTable(std::string_view text, const QString& source) {
    try {
        const TCountTable table = ReadCountTable(text, separator_);
        if (static_cast<long long>(table.rows) * table.columns > kMaxCells) {
            Note(tr("%1 has %2 cells; this window takes up to %3 (chi2calc-cli --test takes any).")
                     .arg(source)
                     .arg(static_cast<long long>(table.rows) * table.columns)
                     .arg(kMaxCells));
            return;
        }
        {
            const QSignalBlocker quiet(grid_);
            grid_->clear();
            grid_->setRowCount(table.rows);
            grid_->setColumnCount(table.columns);
        }
        PlaceTable(table, 0, 0);
        Note(tr("Opened %1.").arg(source) + ReadingNotes(table));
    } catch (const ETableError& error) {
        Note(tr("%1: %2").arg(source, ProblemText(error, true)));
    }
}

// A table from the clipboard at the current cell (the corner when there is none): read by the
// rules of a file, labels and all; or, where it does not read as a table, its cells as text, so
// that what is wrong shows at its place.
void TTablePage::Paste() {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    int row = std::max(0, grid_->currentRow()), column = std::max(0, grid_->currentColumn());
    // Into an empty grid a block comes whole, in its own shape: a row pasted after Clear is
    // that row, not a row of a 2×2 table with empty cells.
    const bool empty = GridEmpty();
    auto start_afresh = [&](int rows, int columns) {
        const QSignalBlocker quiet(grid_);
        grid_->clear();
        grid_->setRowCount(rows);
        grid_->setColumnCount(columns);
        row = column = 0;
    };
    try {
        const TCountTable table = ReadCountTable(text.toStdString(), separator_);
        // A block with labels is a table of its own, wherever the cursor is: its labels name
        // its rows and columns, which cells within another table would not.
        const bool whole = empty || !table.row_labels.empty() || !table.column_labels.empty();
        if (whole ? Fits(table.rows, table.columns)
                  : Fits(row + table.rows, column + table.columns)) {
            if (whole) start_afresh(table.rows, table.columns);
            PlaceTable(table, row, column);
            if (!table.notes.empty()) Note(ReadingNotes(table).trimmed());
        }
    } catch (const ETableError&) {
        QStringList lines = text.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.pop_back();
        int width = 0;
        for (const QString& line : lines)
            width = std::max<int>(width, line.split(QLatin1Char('\t')).size());
        if (!Fits(empty ? lines.size() : row + lines.size(), empty ? width : column + width))
            return;
        if (empty) start_afresh(static_cast<int>(lines.size()), width);
        Refill([&] {
            grid_->setRowCount(std::max<int>(grid_->rowCount(), row + lines.size()));
            grid_->setColumnCount(std::max(grid_->columnCount(), column + width));
            for (int r = 0; r < lines.size(); ++r) {
                const QStringList cells = lines[r].split(QLatin1Char('\t'));
                for (int c = 0; c < cells.size(); ++c)
                    grid_->setItem(row + r, column + c, new QTableWidgetItem(cells[c].trimmed()));
            }
        });
    }
}

void TTablePage::OpenCsv() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open a table of counts"), QString(),
                                     tr("Tables (*.csv *.tsv *.txt);;All files (*)"));
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    const std::optional<QByteArray> bytes = ReadTableFile(path, name);
    // The bytes as they are: the reader knows UTF-8 and UTF-16 with its byte order mark.
    if (bytes)
        LoadTable(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())),
                  name);
}

// Only a regular file is read: a device such as /dev/zero never ends, and a FIFO without a
// writer would hold open(2) for ever. The path is looked at before it is opened (opening a
// device may do something of its own), and the file again once it is, opened without
// blocking, in case the path changed in between. The reading stops one byte past the limit
// whatever the file's size says: a size of 0 proves nothing.
std::optional<QByteArray> TTablePage::ReadTableFile(const QString& path, const QString& name) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        Note(tr("Could not open %1: %2").arg(name, qt_error_string(errno)));
        return std::nullopt;
    }
    const QString not_regular = tr("%1 is not a regular file.").arg(name);
    if (!S_ISREG(info.st_mode)) {
        Note(not_regular);
        return std::nullopt;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Note(tr("Could not open %1: %2").arg(name, qt_error_string(errno)));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Note(tr("Could not open %1: %2").arg(name, file.errorString()));
        return std::nullopt;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Note(not_regular);
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        Note(tr("Could not read %1: %2").arg(name, file.errorString()));
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        Note(tr("%1 is too large for this window; chi2calc-cli --test reads it.").arg(name));
        return std::nullopt;
    }
    return bytes;
}

void TTablePage::CopyResults() {
    const QString text = ResultsText();
    if (text.isEmpty()) return;
    QApplication::clipboard()->setText(text);
    Note(tr("Results copied."));
}

QString TTablePage::ResultsText() const {
    QString text;
    if (!result_) return text;
    for (const QStringList& line : CrosstabLines())
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    text += QLatin1Char('\n');
    auto add = [&text](const QString& name, const QString& value) {
        text +=
            QString(name).remove(QLatin1Char('&')) + QLatin1Char('\t') + value + QLatin1Char('\n');
    };
    for (const TResultRow* row : Rows())
        if (!row->value->isHidden()) add(row->name->text(), row->value->text());
    add(alpha_->accessibleName(), alpha_->text().trimmed());
    if (!critical_.value->isHidden()) add(critical_.name->text(), critical_.value->text());
    add(tr("Conclusion"), QString(conclusion_->text()).replace(QChar(0xa0), QLatin1Char(' ')));
    return text;
}

bool TTablePage::eventFilter(QObject* watched, QEvent* event) {
    if (LeaveCopyToWindow(watched, event)) return true;
    if (watched == grid_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editing = QApplication::focusWidget() != grid_;  // a cell's editor has the keys
        if (!editing && (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Delete) ||
                         key->key() == Qt::Key_Backspace)) {
            if (event->type() == QEvent::ShortcutOverride) {  // the grid's, not the window's
                event->accept();
                return true;
            }
            if (key->matches(QKeySequence::Paste)) {
                Paste();
            } else {  // empties the selected cells
                Refill([&] {
                    for (QTableWidgetItem* item : grid_->selectedItems()) item->setText(QString());
                });
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TTestMethod TTablePage::Method() const {
    return static_cast<TTestMethod>(method_->currentData().toInt());
}

void TTablePage::UpdateOptions() {
    const int rows = grid_->rowCount(), columns = grid_->columnCount();
    const bool two_by_two = rows == 2 && columns == 2;
    const bool one_way = rows == 1 || columns == 1;
    correction_->setEnabled(two_by_two && Method() == TTestMethod::Pearson);
    expected_->setEnabled(one_way);
    expected_label_->setEnabled(one_way);
}

void TTablePage::ClearResults(const QString& why) {
    result_.reset();
    for (TResultRow* row : Rows()) {
        row->value->clear();
        row->Show(row != &log10_p_);
    }
    warning_->clear();
    warning_->hide();
    status_->setText(why);
    status_->setVisible(!why.isEmpty());
    cells_.reset();
    ShowCrosstab();
    ShowConclusion();
    to_distribution_->setEnabled(false);
}

void TTablePage::Recompute() {
    UpdateOptions();
    std::vector<std::vector<std::string>> cells(grid_->rowCount(),
                                                std::vector<std::string>(grid_->columnCount()));
    bool any = false;
    {
        const QSignalBlocker quiet(grid_);  // the marks of an earlier problem go
        for (int r = 0; r < grid_->rowCount(); ++r)
            for (int c = 0; c < grid_->columnCount(); ++c)
                if (QTableWidgetItem* item = grid_->item(r, c)) {
                    if (item->background().style() != Qt::NoBrush) item->setBackground(QBrush());
                    cells[r][c] = item->text().trimmed().toStdString();
                    any = any || !cells[r][c].empty();
                }
    }
    if (!any) {
        ClearResults(tr("Type or paste the counts, or open a CSV file."));
        return;
    }
    try {
        const TCountTable table = CountTableFromCells(cells, separator_);
        TTestOptions options;
        options.method = Method();
        options.correction = correction_->isChecked();
        if (expected_->isEnabled() && !expected_->text().trimmed().isEmpty())
            options.expected = ReadProportions(expected_->text().toStdString(), separator_);
        const TTestResult result = RunTableTest(table, options);
        ShowResult(table, result);
    } catch (const ETableError& error) {
        ShowProblem(error);
    }
}

QString TTablePage::ProblemText(const ETableError& error, bool file) const {
    const int line = error.Line(), column = error.Column();
    QString what;
    switch (error.Problem()) {
    case TTableProblem::Unquoted:
        what = tr("a quotation mark is not closed, or text follows it");
        break;
    case TTableProblem::EmptyCell: what = tr("the cell is empty"); break;
    case TTableProblem::NotANumber: what = tr("not a number"); break;
    case TTableProblem::OutOfRange: what = tr("the number is beyond the extended range"); break;
    case TTableProblem::Negative: what = tr("a count cannot be negative"); break;
    case TTableProblem::NotText:
        what =
            tr("this is not text, or UTF-16 without its byte order mark: save the table as UTF-8");
        break;
    case TTableProblem::NoCounts: what = tr("there are no counts"); break;
    case TTableProblem::HeaderLength:
        what = tr("the header has more or fewer cells than there are columns");
        break;
    case TTableProblem::Ragged: what = tr("the rows are not all as long"); break;
    case TTableProblem::SingleCell:
        what = tr("a single count: there is nothing to compare it with");
        break;
    case TTableProblem::NoObservations: what = tr("every count is 0"); break;
    case TTableProblem::Overflow: what = tr("the counts add up beyond the extended range"); break;
    case TTableProblem::ZeroRow: what = tr("a row of zeros: its expected counts are 0"); break;
    case TTableProblem::ZeroColumn:
        what = tr("a column of zeros: its expected counts are 0");
        break;
    case TTableProblem::BadProportion:
        what = tr("expected proportion %1 is empty, negative or not a number").arg(column);
        break;
    case TTableProblem::NoProportions: what = tr("no expected proportions"); break;
    case TTableProblem::ProportionCount:
        what = tr("as many expected proportions as counts are needed");
        break;
    case TTableProblem::ZeroProportion:
        what = tr("expected proportion %1 is 0, which makes its expected count 0").arg(column);
        break;
    case TTableProblem::ProportionsForTable:
        what = tr("expected proportions are for one row or one column");
        break;
    case TTableProblem::FisherShape:
        what = tr("Fisher's exact test is for a table of 2 rows and 2 columns");
        break;
    case TTableProblem::NotWhole: what = tr("Fisher's exact test needs whole counts"); break;
    case TTableProblem::FisherTooLarge:
        what = tr("Fisher's exact test would take too long for margins this large");
        break;
    }
    if (IsProportionProblem(error.Problem()) || (line == 0 && column == 0)) return what;
    if (line == 0) return tr("Column %1: %2").arg(column).arg(what);
    if (file) {  // a file's lines count its header, comments and blank lines too
        if (column == 0) return tr("Line %1: %2").arg(line).arg(what);
        return tr("Line %1, column %2: %3").arg(line).arg(column).arg(what);
    }
    if (column == 0) return tr("Row %1: %2").arg(line).arg(what);
    return tr("Row %1, column %2: %3").arg(line).arg(column).arg(what);
}

void TTablePage::ShowProblem(const ETableError& error) {
    ClearResults(ProblemText(error));
    if (IsProportionProblem(error.Problem())) return;
    const QSignalBlocker quiet(grid_);
    const int r0 = error.Line() - 1, c0 = error.Column() - 1;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if ((r == r0 || r0 < 0) && (c == c0 || c0 < 0) && (r0 >= 0 || c0 >= 0)) {
                if (!grid_->item(r, c)) grid_->setItem(r, c, new QTableWidgetItem);
                grid_->item(r, c)->setBackground(kProblemColour);
            }
}

void TTablePage::ShowResult(const TCountTable& table, const TTestResult& result) {
    ClearResults(QString());
    result_ = result;
    const bool fisher = result.method == TTestMethod::Fisher;
    test_.value->setText(result.kind == TTestKind::Independence ? tr("independence")
                                                                : tr("goodness of fit"));
    method_row_.value->setText(
        fisher                                          ? tr("Fisher's exact test (two-sided)")
        : result.method == TTestMethod::LikelihoodRatio ? tr("likelihood ratio (G)")
        : result.corrected ? tr("Pearson's chi-square with Yates' correction")
                           : tr("Pearson's chi-square"));
    statistic_.Show(!fisher);
    df_.Show(!fisher);
    if (!fisher) {
        statistic_.value->setText(Number(result.statistic));
        df_.value->setText(Number(result.df));
    }
    const TProbabilityText p = FormatProbability(result.p, separator_);
    p_.value->setText(Text(p.value));
    log10_p_.Show(!p.log10.empty());
    log10_p_.value->setText(Text(p.log10));
    n_.value->setText(Number(result.n));
    const bool independence = result.kind == TTestKind::Independence;
    cramers_v_.Show(independence);
    if (independence) cramers_v_.value->setText(Number(result.cramers_v));
    for (TResultRow* row : Rows()) row->value->setCursorPosition(0);
    if (!fisher && result.small.Doubtful()) {
        QString text = tr("The chi-square approximation may be inaccurate: %1 of %2 expected "
                          "counts are below 5")
                           .arg(result.small.below5)
                           .arg(result.small.cells);
        if (result.small.below1 > 0) text += tr(", %1 below 1").arg(result.small.below1);
        text += QLatin1Char('.');
        if (result.fisher_possible)
            text += QLatin1Char(' ') + tr("Fisher's exact test (Method) does not rely on it.");
        warning_->setText(text);
        warning_->show();
    }
    to_distribution_->setEnabled(!fisher);
    cells_ = ComputeCellStatistics(table, result);
    ShowCrosstab();
    ShowConclusion();
}

QString TTablePage::StatisticName(TCellStatistic statistic) const {
    switch (statistic) {
    case TCellStatistic::Observed: return tr("Count");
    case TCellStatistic::Expected: return tr("Expected");
    case TCellStatistic::RowPercent: return tr("Row %");
    case TCellStatistic::ColumnPercent: return tr("Column %");
    case TCellStatistic::TotalPercent: return tr("Total %");
    case TCellStatistic::Contribution: return tr("Contribution");
    case TCellStatistic::PearsonResidual: return tr("Pearson residual");
    case TCellStatistic::StandardizedResidual: return tr("Standardized residual");
    }
    return QString();
}

// Counts as they were typed (to 15 digits); expected counts to 2 decimals, percentages to 1,
// contributions and residuals to 3: enough to see which cells matter.
QString TTablePage::CellText(TCellStatistic statistic, long double value) const {
    if (std::isnan(value)) return QString();
    int decimals = 3;
    switch (statistic) {
    case TCellStatistic::Observed: return Number(value);
    case TCellStatistic::Expected: decimals = 2; break;
    case TCellStatistic::RowPercent:
    case TCellStatistic::ColumnPercent:
    case TCellStatistic::TotalPercent: decimals = 1; break;
    default: break;
    }
    // (a residual that rounds to 0 without its sign)
    return Text(FormatFixed(value, 15, decimals, separator_));
}

QList<QStringList> TTablePage::CrosstabLines() const {
    QList<QStringList> lines;
    if (!cells_) return lines;
    const TCellStatistics& s = *cells_;
    // A goodness of fit's single row or column is its own total: no second one.
    const int rows = s.rows + (s.rows > 1 ? 1 : 0), columns = s.columns + (s.columns > 1 ? 1 : 0);
    auto label = [](const QTableWidgetItem* header, int i) {
        return header ? header->text() : QString::number(i + 1);
    };
    QStringList header{QString()};
    for (int c = 0; c < columns; ++c)
        header << (c == s.columns ? tr("Total") : label(grid_->horizontalHeaderItem(c), c));
    lines << header;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < kCellStatistics; ++k) {
            const auto statistic = static_cast<TCellStatistic>(k);
            if (k > 0 && (!shown_[k]->isChecked() || !s.Has(statistic))) continue;
            bool any = false;  // residuals have no totals: no line of blanks for them
            for (int c = 0; c < columns; ++c) any = any || !std::isnan(s.At(statistic, r, c));
            if (!any) continue;
            QStringList line{k > 0         ? StatisticName(statistic)
                             : r == s.rows ? tr("Total")
                                           : label(grid_->verticalHeaderItem(r), r)};
            for (int c = 0; c < columns; ++c) line << CellText(statistic, s.At(statistic, r, c));
            lines << line;
        }
    return lines;
}

void TTablePage::ShowCrosstab() {
    if (cells_)
        for (int k = 1; k < kCellStatistics; ++k)
            shown_[k]->setEnabled(cells_->Has(static_cast<TCellStatistic>(k)));
    const QList<QStringList> lines = CrosstabLines();
    crosstab_->clear();
    crosstab_->setRowCount(std::max<int>(0, lines.size() - 1));
    crosstab_->setColumnCount(lines.isEmpty() ? 0 : lines[0].size() - 1);
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < lines[r].size(); ++c) {
            auto* item = new QTableWidgetItem(lines[r][c]);
            if (r == 0 && c > 0) {
                crosstab_->setHorizontalHeaderItem(c - 1, item);
            } else if (r > 0 && c == 0) {
                crosstab_->setVerticalHeaderItem(r - 1, item);
            } else if (r > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                crosstab_->setItem(r - 1, c - 1, item);
            } else {
                delete item;
            }
        }
    crosstab_->resizeColumnsToContents();
}

void TTablePage::ShowConclusion() {
    critical_.value->clear();
    conclusion_->clear();
    critical_.Show(!result_ || result_->method != TTestMethod::Fisher);
    if (!result_) return;
    TNumberField field(separator_);
    long double alpha = 0;
    TFieldProblem problem = field.TakeAll(alpha_->text().toStdString()).Read(&alpha);
    if (problem == TFieldProblem::None && !(alpha > 0 && alpha < 1))
        problem = TFieldProblem::NotAProbability;
    if (problem != TFieldProblem::None) {
        conclusion_->setText(FieldReason(problem, QStringLiteral("α"), separator_));
        return;
    }
    const TConclusion c = Conclude(*result_, alpha);
    if (c.has_critical) {
        critical_.value->setText(Number(c.critical));
        critical_.value->setCursorPosition(0);
    }
    // p to 4 digits, as R prints it; but a p below 1 is never written as 1.
    QString p = Text(FormatProbability(result_->p, separator_, 4).value);
    if (p == QStringLiteral("1") && result_->p.value < 1)
        p = Text(FormatProbability(result_->p, separator_).value);
    const QString a = Number(alpha);
    const bool fit = result_->kind == TTestKind::GoodnessOfFit;
    QString text =
        c.reject ? (fit ? tr("Reject the hypothesis of goodness of fit at α = %1 (p = %2).")
                        : tr("Reject the hypothesis of independence at α = %1 (p = %2)."))
                       .arg(a, p)
                 : (fit ? tr("Do not reject the hypothesis of goodness of fit at α = %1 (p = %2).")
                        : tr("Do not reject the hypothesis of independence at α = %1 (p = %2)."))
                       .arg(a, p);
    // "p = 0.0864" never broken over two lines.
    conclusion_->setText(text.replace(QStringLiteral(" = "), QStringLiteral("\u00a0=\u00a0")));
}

}  // namespace chi2
