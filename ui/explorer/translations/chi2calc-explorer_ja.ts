<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>PictureFiles</name>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>Replace file</source>
        <translation>ファイルの置き換え</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 はすでにあります。置き換えますか？</translation>
    </message>
</context>
<context>
    <name>chi2::FieldReasons</name>
    <message>
        <source>%1 is empty</source>
        <translation>%1 を入力してください</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 は数値ではありません</translation>
    </message>
    <message>
        <source>%1 is beyond the largest number, %2</source>
        <translation>%1 は最大の数 %2 を超えています</translation>
    </message>
    <message>
        <source>df must be greater than 0</source>
        <translation>df は 0 より大きくしてください</translation>
    </message>
    <message>
        <source>df must be at least %1</source>
        <translation>df は %1 以上にしてください</translation>
    </message>
    <message>
        <source>df must be at most %1</source>
        <translation>df は %1 以下にしてください</translation>
    </message>
    <message>
        <source>%1 must be greater than 0 and less than 1</source>
        <translation>%1 は 0 より大きく 1 より小さくしてください</translation>
    </message>
    <message>
        <source>%1 must be less than 0</source>
        <translation>%1 は 0 より小さくしてください</translation>
    </message>
    <message>
        <source>b must be greater than a</source>
        <translation>b は a より大きくしてください</translation>
    </message>
    <message>
        <source>%1 must be 0 or more</source>
        <translation>%1 は 0 以上にしてください</translation>
    </message>
    <message>
        <source>%1 must be at most %2</source>
        <translation>%1 は %2 以下にしてください</translation>
    </message>
</context>
<context>
    <name>chi2::TDistributionPage</name>
    <message>
        <source>Upper tail P(χ² ≥ x), the p-value</source>
        <translation>上側確率 P(χ² ≥ x)（p 値）</translation>
    </message>
    <message>
        <source>Lower tail P(χ² &lt; x)</source>
        <translation>下側確率 P(χ² &lt; x)</translation>
    </message>
    <message>
        <source>Interval P(a &lt; χ² &lt; b)</source>
        <translation>区間の確率 P(a &lt; χ² &lt; b)</translation>
    </message>
    <message>
        <source>Critical value for α (right tail)</source>
        <translation>α の臨界値（右側）</translation>
    </message>
    <message>
        <source>x for a lower-tail probability p</source>
        <translation>下側確率が p となる x</translation>
    </message>
    <message>
        <source>Two-sided critical values for α</source>
        <translation>α の両側臨界値</translation>
    </message>
    <message>
        <source>&amp;Question</source>
        <translation>計算の種類(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;df</source>
        <translation>&amp;df</translation>
    </message>
    <message>
        <source>&amp;x</source>
        <translation>&amp;x</translation>
    </message>
    <message>
        <source>&amp;a</source>
        <translation>&amp;a</translation>
    </message>
    <message>
        <source>&amp;b</source>
        <translation>&amp;b</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Density plot</source>
        <translation>確率密度のグラフ</translation>
    </message>
    <message>
        <source>&amp;Copy results</source>
        <translation>結果をコピー(&amp;C)</translation>
    </message>
    <message>
        <source>Copy &amp;picture</source>
        <translation>図をコピー(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Save picture…</source>
        <translation>図を保存(&amp;S)…</translation>
    </message>
    <message>
        <source>P(χ² &lt; x)</source>
        <translation>P(χ² &lt; x)</translation>
    </message>
    <message>
        <source>P(χ² ≥ x)</source>
        <translation>P(χ² ≥ x)</translation>
    </message>
    <message>
        <source>P(a &lt; χ² &lt; b)</source>
        <translation>P(a &lt; χ² &lt; b)</translation>
    </message>
    <message>
        <source>P(χ² &lt; a)</source>
        <translation>P(χ² &lt; a)</translation>
    </message>
    <message>
        <source>P(χ² ≥ b)</source>
        <translation>P(χ² ≥ b)</translation>
    </message>
    <message>
        <source>f(x)</source>
        <translation>f(x)</translation>
    </message>
    <message>
        <source>f(a)</source>
        <translation>f(a)</translation>
    </message>
    <message>
        <source>f(b)</source>
        <translation>f(b)</translation>
    </message>
    <message>
        <source>Critical value, right tail</source>
        <translation>臨界値（右側）</translation>
    </message>
    <message>
        <source>Critical value, left tail</source>
        <translation>臨界値（左側）</translation>
    </message>
    <message>
        <source>Two-sided, lower x₁</source>
        <translation>両側の下限 x₁</translation>
    </message>
    <message>
        <source>Two-sided, upper x₂</source>
        <translation>両側の上限 x₂</translation>
    </message>
    <message>
        <source>P(χ² &lt; x₁)</source>
        <translation>P(χ² &lt; x₁)</translation>
    </message>
    <message>
        <source>P(χ² ≥ x₂)</source>
        <translation>P(χ² ≥ x₂)</translation>
    </message>
    <message>
        <source>f(x₁)</source>
        <translation>f(x₁)</translation>
    </message>
    <message>
        <source>f(x₂)</source>
        <translation>f(x₂)</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Variance</source>
        <translation>分散</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>最頻値</translation>
    </message>
    <message>
        <source>An input is not valid: the results shown are for the last valid one.</source>
        <translation>入力に誤りがあります。表示中の結果は最後の有効な入力のものです。</translation>
    </message>
    <message>
        <source>The computation failed: %1</source>
        <translation>計算できませんでした: %1</translation>
    </message>
    <message>
        <source>Shaded: %1</source>
        <translation>塗りつぶした部分の確率: %1</translation>
    </message>
    <message>
        <source>P(χ² &lt; %1) = %2</source>
        <translation>P(χ² &lt; %1) = %2</translation>
    </message>
    <message>
        <source>P(χ² ≥ %1) = %2</source>
        <translation>P(χ² ≥ %1) = %2</translation>
    </message>
    <message>
        <source>P(%1 &lt; χ² &lt; %2) = %3</source>
        <translation>P(%1 &lt; χ² &lt; %2) = %3</translation>
    </message>
    <message>
        <source>Results copied.</source>
        <translation>結果をコピーしました。</translation>
    </message>
    <message>
        <source>Picture copied.</source>
        <translation>図をコピーしました。</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>図の保存</translation>
    </message>
    <message>
        <source>PNG image (*.png);;SVG image (*.svg)</source>
        <translation>PNG 画像 (*.png);;SVG 画像 (*.svg)</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>%1 を保存しました。</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 を保存できませんでした: %2</translation>
    </message>
    <message>
        <source>α/2 = %1</source>
        <translation>α/2 = %1</translation>
    </message>
    <message>
        <source>Out of memory: the results shown are for an earlier input.</source>
        <translation>メモリが足りません。表示中の結果は以前の入力のものです。</translation>
    </message>
    <message>
        <source>Two-sided p-value 2·min(P(χ² &lt; x), P(χ² ≥ x))</source>
        <translation>両側 p 値 2·min(P(χ² &lt; x), P(χ² ≥ x))</translation>
    </message>
    <message>
        <source>Outside P(χ² &lt; a or χ² &gt; b)</source>
        <translation>区間の外の確率 P(χ² &lt; a または χ² &gt; b)</translation>
    </message>
    <message>
        <source>D&amp;igits</source>
        <translation>桁数(&amp;I)</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>桁数</translation>
    </message>
    <message>
        <source>Significant digits of the results</source>
        <translation>結果の有効数字の桁数</translation>
    </message>
    <message>
        <source>The chi-square tests&apos; p-value is the upper tail; the two-sided one is for tests of a variance.</source>
        <translation>カイ二乗検定の p 値は上側確率です。両側の値は分散の検定などに使います。</translation>
    </message>
    <message>
        <source>&amp;Log scale</source>
        <translation>対数目盛(&amp;L)</translation>
    </message>
    <message>
        <source>Draw log10 of the density, so that far tails show</source>
        <translation>密度の log10 を描き、遠い裾まで見えるようにします</translation>
    </message>
    <message>
        <source>P(χ² &lt; a or χ² &gt; b)</source>
        <translation>P(χ² &lt; a または χ² &gt; b)</translation>
    </message>
    <message>
        <source>Two-sided p</source>
        <translation>両側 p 値</translation>
    </message>
    <message>
        <source>f(x), log scale</source>
        <translation>f(x)（対数目盛）</translation>
    </message>
    <message>
        <source>p/2 = %1</source>
        <translation>p/2 = %1</translation>
    </message>
    <message>
        <source>P(χ² &gt; %1) = %2</source>
        <translation>P(χ² &gt; %1) = %2</translation>
    </message>
    <message>
        <source>P(χ² ≥ %1), df = %2: %3</source>
        <translation>P(χ² ≥ %1), df = %2: %3</translation>
    </message>
    <message>
        <source>P(χ² &lt; %1), df = %2: %3</source>
        <translation>P(χ² &lt; %1), df = %2: %3</translation>
    </message>
    <message>
        <source>Two-sided p at x = %1, df = %2: %3</source>
        <translation>x = %1 の両側 p 値, df = %2: %3</translation>
    </message>
    <message>
        <source>P(%1 &lt; χ² &lt; %2), df = %3: %4</source>
        <translation>P(%1 &lt; χ² &lt; %2), df = %3: %4</translation>
    </message>
    <message>
        <source>P(χ² &lt; %1 or χ² &gt; %2), df = %3: %4</source>
        <translation>P(χ² &lt; %1 または χ² &gt; %2), df = %3: %4</translation>
    </message>
    <message>
        <source>x with P(χ² ≥ x) = %1, df = %2: %3</source>
        <translation>P(χ² ≥ x) = %1 となる x, df = %2: %3</translation>
    </message>
    <message>
        <source>x with P(χ² &lt; x) = %1, df = %2: %3</source>
        <translation>P(χ² &lt; x) = %1 となる x, df = %2: %3</translation>
    </message>
    <message>
        <source>Two-sided critical values for α = %1, df = %2: %3, %4</source>
        <translation>α = %1 の両側臨界値, df = %2: %3, %4</translation>
    </message>
    <message>
        <source>&amp;Noncentrality λ</source>
        <translation>非心度 λ(&amp;N)</translation>
    </message>
    <message>
        <source>The noncentrality of the distribution; 0 or empty: central</source>
        <translation>分布の非心度。0 または空欄で中心分布</translation>
    </message>
</context>
<context>
    <name>chi2::TExplorerWindow</name>
    <message>
        <source>Chi-square distribution</source>
        <translation>カイ二乗分布</translation>
    </message>
    <message>
        <source>Distri&amp;bution</source>
        <translation>分布(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>検定(&amp;T)</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>検出力</translation>
    </message>
</context>
<context>
    <name>chi2::TPowerPage</name>
    <message>
        <source>S&amp;olve for</source>
        <translation>求める値(&amp;O)</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>検出力</translation>
    </message>
    <message>
        <source>Sample size n</source>
        <translation>標本の大きさ n</translation>
    </message>
    <message>
        <source>Effect size w</source>
        <translation>効果量 w</translation>
    </message>
    <message>
        <source>&amp;df</source>
        <translation>&amp;df</translation>
    </message>
    <message>
        <source>&amp;Effect size w</source>
        <translation>効果量 w(&amp;E)</translation>
    </message>
    <message>
        <source>Sample size &amp;n</source>
        <translation>標本の大きさ n(&amp;N)</translation>
    </message>
    <message>
        <source>Tar&amp;get power</source>
        <translation>目標の検出力(&amp;G)</translation>
    </message>
    <message>
        <source>Cohen&apos;s w: 0.1 small, 0.3 medium, 0.5 large</source>
        <translation>Cohen の w: 0.1 小、0.3 中、0.5 大</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Exact n</source>
        <translation>n の正確な値</translation>
    </message>
    <message>
        <source>w</source>
        <translation>w</translation>
    </message>
    <message>
        <source>λ = n·w²</source>
        <translation>λ = n·w²</translation>
    </message>
    <message>
        <source>Critical value</source>
        <translation>臨界値</translation>
    </message>
    <message>
        <source>Power plot</source>
        <translation>検出力の図</translation>
    </message>
    <message>
        <source>&amp;Copy results</source>
        <translation>結果をコピー(&amp;C)</translation>
    </message>
    <message>
        <source>Copy p&amp;icture</source>
        <translation>図をコピー(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Save picture…</source>
        <translation>図を保存(&amp;S)…</translation>
    </message>
    <message>
        <source>An input is not valid: the results shown are for the last valid one.</source>
        <translation>入力に誤りがあります。表示中の結果は最後の有効な入力のものです。</translation>
    </message>
    <message>
        <source>Target power</source>
        <translation>目標の検出力</translation>
    </message>
    <message>
        <source>Central, df = %1</source>
        <translation>中心分布, df = %1</translation>
    </message>
    <message>
        <source>Noncentral, λ = %1</source>
        <translation>非心分布, λ = %1</translation>
    </message>
    <message>
        <source>α = %1</source>
        <translation>α = %1</translation>
    </message>
    <message>
        <source>Power = %1</source>
        <translation>検出力 = %1</translation>
    </message>
    <message>
        <source>critical value %1</source>
        <translation>臨界値 %1</translation>
    </message>
    <message>
        <source>80 %: n = %1</source>
        <translation>80 %: n = %1</translation>
    </message>
    <message>
        <source>90 %: n = %1</source>
        <translation>90 %: n = %1</translation>
    </message>
    <message>
        <source>Power %1, n = %2, w = %3, df = %4, α = %5</source>
        <translation>検出力 %1, n = %2, w = %3, df = %4, α = %5</translation>
    </message>
    <message>
        <source>Results copied.</source>
        <translation>結果をコピーしました。</translation>
    </message>
    <message>
        <source>Picture copied.</source>
        <translation>図をコピーしました。</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>図の保存</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>%1 を保存しました。</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 を保存できませんでした: %2</translation>
    </message>
    <message>
        <source>df must be greater than 0 and at most %1</source>
        <translation>df は 0 より大きく %1 以下でなければなりません</translation>
    </message>
    <message>
        <source>α must be greater than 0 and less than 1</source>
        <translation>α は 0 より大きく 1 より小さくなければなりません</translation>
    </message>
    <message>
        <source>Give two of w, n and the power</source>
        <translation>w、n、検出力のうち二つを指定してください</translation>
    </message>
    <message>
        <source>%1 must be greater than 0</source>
        <translation>%1 は 0 より大きくなければなりません</translation>
    </message>
    <message>
        <source>The power must be greater than 0 and less than 1</source>
        <translation>検出力は 0 より大きく 1 より小さくなければなりません</translation>
    </message>
    <message>
        <source>The power must be greater than α, the power of no effect</source>
        <translation>検出力は、効果がないときの検出力 α より大きくなければなりません</translation>
    </message>
    <message>
        <source>n·w² must be at most %1</source>
        <translation>n·w² は %1 以下でなければなりません</translation>
    </message>
    <message>
        <source>The power %1 needs n·w² above %2</source>
        <translation>検出力 %1 には %2 を超える n·w² が必要です</translation>
    </message>
    <message>
        <source>The sample size needed is beyond 2^63</source>
        <translation>必要な標本サイズが 2^63 を超えます</translation>
    </message>
    <message>
        <source>n·w² at the smallest whole n, %1, is beyond %2</source>
        <translation>最小の整数 n（%1）での n·w² が %2 を超えます</translation>
    </message>
</context>
<context>
    <name>chi2::TResultField</name>
    <message>
        <source>Shortened on screen; the tooltip and Copy give the whole value</source>
        <translation>画面では省略しています。ツールチップとコピーで全桁が得られます</translation>
    </message>
</context>
<context>
    <name>chi2::TTablePage</name>
    <message>
        <source>Counts</source>
        <translation>度数</translation>
    </message>
    <message>
        <source>Cou&amp;nts (rows and columns of a table, or one row or column)</source>
        <translation>度数(&amp;N)（分割表の行と列、または 1 行か 1 列）</translation>
    </message>
    <message>
        <source>Add &amp;row</source>
        <translation>行を追加(&amp;R)</translation>
    </message>
    <message>
        <source>Remo&amp;ve row</source>
        <translation>行を削除(&amp;V)</translation>
    </message>
    <message>
        <source>Add co&amp;lumn</source>
        <translation>列を追加(&amp;L)</translation>
    </message>
    <message>
        <source>Remove col&amp;umn</source>
        <translation>列を削除(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Open CSV…</source>
        <translation>CSV を開く(&amp;O)…</translation>
    </message>
    <message>
        <source>Cle&amp;ar</source>
        <translation>クリア(&amp;A)</translation>
    </message>
    <message>
        <source>Pearson&apos;s chi-square</source>
        <translation>ピアソンのカイ二乗</translation>
    </message>
    <message>
        <source>Likelihood ratio (G)</source>
        <translation>尤度比 (G)</translation>
    </message>
    <message>
        <source>Yates&apos; &amp;correction (2×2)</source>
        <translation>イェーツの補正(&amp;C) (2×2)</translation>
    </message>
    <message>
        <source>equal</source>
        <translation>等しい</translation>
    </message>
    <message>
        <source>Expected proportions</source>
        <translation>期待比率</translation>
    </message>
    <message>
        <source>&amp;Method</source>
        <translation>方法(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Expected proportions</source>
        <translation>期待比率(&amp;E)</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>検定</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>統計量</translation>
    </message>
    <message>
        <source>df</source>
        <translation>自由度</translation>
    </message>
    <message>
        <source>p-value</source>
        <translation>p 値</translation>
    </message>
    <message>
        <source>log10 p-value</source>
        <translation>log10 p 値</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Cramér&apos;s V</source>
        <translation>クラメールの V</translation>
    </message>
    <message>
        <source>Show in &amp;distribution</source>
        <translation>分布で表示(&amp;D)</translation>
    </message>
    <message>
        <source>Cop&amp;y results</source>
        <translation>結果をコピー(&amp;Y)</translation>
    </message>
    <message>
        <source>%1 has %2 cells; this window takes up to %3 (chi2calc-cli --test takes any).</source>
        <translation>%1 には %2 個のセルがあります。このウィンドウは %3 個までです（chi2calc-cli --test は制限なし）。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The table would have more than %1 cells, which this window does not take.</source>
        <translation>表のセルが %1 個を超えるため、このウィンドウでは扱えません。</translation>
    </message>
    <message>
        <source>Open a table of counts</source>
        <translation>度数の表を開く</translation>
    </message>
    <message>
        <source>Tables (*.csv *.tsv *.txt);;All files (*)</source>
        <translation>表 (*.csv *.tsv *.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>%1 を開けませんでした: %2</translation>
    </message>
    <message>
        <source>%1 is too large for this window; chi2calc-cli --test reads it.</source>
        <translation>%1 はこのウィンドウには大きすぎます。chi2calc-cli --test で読めます。</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>%1 を読めませんでした: %2</translation>
    </message>
    <message>
        <source>Opened %1.</source>
        <translation>%1 を開きました。</translation>
    </message>
    <message>
        <source>Results copied.</source>
        <translation>結果をコピーしました。</translation>
    </message>
    <message>
        <source>Type or paste the counts, or open a CSV file.</source>
        <translation>度数を入力または貼り付けるか、CSV ファイルを開いてください。</translation>
    </message>
    <message>
        <source>a quotation mark is not closed, or text follows it</source>
        <translation>引用符が閉じていないか、その後に文字があります</translation>
    </message>
    <message>
        <source>the cell is empty</source>
        <translation>セルが空です</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>数値ではありません</translation>
    </message>
    <message>
        <source>the number is beyond the extended range</source>
        <translation>数値が拡張精度の範囲外です</translation>
    </message>
    <message>
        <source>a count cannot be negative</source>
        <translation>度数は負にできません</translation>
    </message>
    <message>
        <source>there are no counts</source>
        <translation>度数がありません</translation>
    </message>
    <message>
        <source>the header has more or fewer cells than there are columns</source>
        <translation>見出しのセル数が列数と合いません</translation>
    </message>
    <message>
        <source>the rows are not all as long</source>
        <translation>行の長さがそろっていません</translation>
    </message>
    <message>
        <source>a single count: there is nothing to compare it with</source>
        <translation>度数が 1 つだけで、比較する相手がありません</translation>
    </message>
    <message>
        <source>every count is 0</source>
        <translation>すべての度数が 0 です</translation>
    </message>
    <message>
        <source>the counts add up beyond the extended range</source>
        <translation>度数の合計が拡張精度の範囲を超えます</translation>
    </message>
    <message>
        <source>a row of zeros: its expected counts are 0</source>
        <translation>すべて 0 の行があり、その期待度数が 0 になります</translation>
    </message>
    <message>
        <source>a column of zeros: its expected counts are 0</source>
        <translation>すべて 0 の列があり、その期待度数が 0 になります</translation>
    </message>
    <message>
        <source>expected proportion %1 is empty, negative or not a number</source>
        <translation>期待比率 %1 が空、負、または数値ではありません</translation>
    </message>
    <message>
        <source>no expected proportions</source>
        <translation>期待比率がありません</translation>
    </message>
    <message>
        <source>as many expected proportions as counts are needed</source>
        <translation>期待比率は度数と同じ個数が必要です</translation>
    </message>
    <message>
        <source>expected proportion %1 is 0, which makes its expected count 0</source>
        <translation>期待比率 %1 が 0 のため、その期待度数が 0 になります</translation>
    </message>
    <message>
        <source>expected proportions are for one row or one column</source>
        <translation>期待比率は 1 行または 1 列の表に使います</translation>
    </message>
    <message>
        <source>Column %1: %2</source>
        <translation>%1 列: %2</translation>
    </message>
    <message>
        <source>Row %1: %2</source>
        <translation>%1 行: %2</translation>
    </message>
    <message>
        <source>Row %1, column %2: %3</source>
        <translation>%1 行 %2 列: %3</translation>
    </message>
    <message>
        <source>independence</source>
        <translation>独立性</translation>
    </message>
    <message>
        <source>goodness of fit</source>
        <translation>適合度</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (two-sided)</source>
        <translation>フィッシャーの正確検定（両側）</translation>
    </message>
    <message>
        <source>likelihood ratio (G)</source>
        <translation>尤度比 (G)</translation>
    </message>
    <message>
        <source>Pearson&apos;s chi-square with Yates&apos; correction</source>
        <translation>ピアソンのカイ二乗（イェーツの補正あり）</translation>
    </message>
    <message>
        <source>The chi-square approximation may be inaccurate: %1 of %2 expected counts are below 5</source>
        <translation>カイ二乗近似は不正確かもしれません: 期待度数 %2 個のうち %1 個が 5 未満</translation>
    </message>
    <message>
        <source>, %1 below 1</source>
        <translation>、%1 個が 1 未満</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>%1 行目: %2</translation>
    </message>
    <message>
        <source>Line %1, column %2: %3</source>
        <translation>%1 行目 %2 列: %3</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 は通常のファイルではありません。</translation>
    </message>
    <message>
        <source>Line %1: %2 was read as one number, the comma being the decimal separator; separate the cells by semicolons or tabs to read them as cells.</source>
        <translation>%1 行目: 小数点がコンマのため、%2 を一つの数として読みました。セルとして読むには、セルをセミコロンかタブで区切ってください。</translation>
    </message>
    <message>
        <source>Line %1 was read as a header, as %2 is not a number; correct it in the file to count it.</source>
        <translation>%2 が数ではないため、%1 行目を見出しとして読みました。度数として数えるには、ファイルで直してください。</translation>
    </message>
    <message>
        <source>this is not text, or UTF-16 without its byte order mark: save the table as UTF-8</source>
        <translation>テキストではないか、バイト順マークのない UTF-16 です。表を UTF-8 で保存してください</translation>
    </message>
    <message>
        <source>E&amp;xpected</source>
        <translation>期待度数(&amp;X)</translation>
    </message>
    <message>
        <source>Ro&amp;w %</source>
        <translation>行 %(&amp;W)</translation>
    </message>
    <message>
        <source>Column %</source>
        <translation>列 %</translation>
    </message>
    <message>
        <source>Total %</source>
        <translation>総計 %</translation>
    </message>
    <message>
        <source>Contr&amp;ibution</source>
        <translation>寄与(&amp;I)</translation>
    </message>
    <message>
        <source>Pear&amp;son residual</source>
        <translation>ピアソン残差(&amp;S)</translation>
    </message>
    <message>
        <source>Standardi&amp;zed residual</source>
        <translation>標準化残差(&amp;Z)</translation>
    </message>
    <message>
        <source>Significance level α</source>
        <translation>有意水準 α</translation>
    </message>
    <message>
        <source>Conclusion</source>
        <translation>結論</translation>
    </message>
    <message>
        <source>Si&amp;gnificance level α</source>
        <translation>有意水準 α(&amp;G)</translation>
    </message>
    <message>
        <source>Critical value</source>
        <translation>棄却限界値</translation>
    </message>
    <message>
        <source>Crosstab</source>
        <translation>クロス集計表</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>度数</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>期待度数</translation>
    </message>
    <message>
        <source>Row %</source>
        <translation>行 %</translation>
    </message>
    <message>
        <source>Contribution</source>
        <translation>寄与</translation>
    </message>
    <message>
        <source>Pearson residual</source>
        <translation>ピアソン残差</translation>
    </message>
    <message>
        <source>Standardized residual</source>
        <translation>標準化残差</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>計</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test</source>
        <translation>フィッシャーの正確検定</translation>
    </message>
    <message>
        <source>McNemar&apos;s test (paired)</source>
        <translation>マクネマー検定（対応あり）</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test (paired 2×2)</source>
        <translation>マクネマーの正確検定（対応あり 2×2）</translation>
    </message>
    <message>
        <source>Trend in proportions (2×k)</source>
        <translation>比率の傾向 (2×k)</translation>
    </message>
    <message>
        <source>Cochran–Mantel–Haenszel (strata)</source>
        <translation>コクラン・マンテル・ヘンツェル（層別）</translation>
    </message>
    <message>
        <source>1, 2, …, k</source>
        <translation>1, 2, …, k</translation>
    </message>
    <message>
        <source>Scores</source>
        <translation>スコア</translation>
    </message>
    <message>
        <source>two-sided</source>
        <translation>両側</translation>
    </message>
    <message>
        <source>less (odds ratio &lt; 1)</source>
        <translation>小さい（オッズ比 &lt; 1）</translation>
    </message>
    <message>
        <source>greater (odds ratio &gt; 1)</source>
        <translation>大きい（オッズ比 &gt; 1）</translation>
    </message>
    <message>
        <source>Confidence level</source>
        <translation>信頼水準</translation>
    </message>
    <message>
        <source>Monte Carlo p-value</source>
        <translation>モンテカルロ p 値</translation>
    </message>
    <message>
        <source>Replicates B</source>
        <translation>反復回数 B</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>シード</translation>
    </message>
    <message>
        <source>Scores of the &amp;k columns</source>
        <translation>列のスコア(&amp;K)</translation>
    </message>
    <message>
        <source>Alternative hypot&amp;hesis</source>
        <translation>対立仮説(&amp;H)</translation>
    </message>
    <message>
        <source>Con&amp;fidence level</source>
        <translation>信頼水準(&amp;F)</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Alternative</source>
        <translation>対立仮説</translation>
    </message>
    <message>
        <source>Monte Carlo standard error</source>
        <translation>モンテカルロ標準誤差</translation>
    </message>
    <message>
        <source>Replicates</source>
        <translation>反復回数</translation>
    </message>
    <message>
        <source>Strata</source>
        <translation>層の数</translation>
    </message>
    <message>
        <source>Odds ratio (conditional MLE)</source>
        <translation>オッズ比（条件付き最尤推定）</translation>
    </message>
    <message>
        <source>Common odds ratio (Mantel–Haenszel)</source>
        <translation>共通オッズ比（マンテル・ヘンツェル）</translation>
    </message>
    <message>
        <source>Sample odds ratio</source>
        <translation>標本オッズ比</translation>
    </message>
    <message>
        <source>Relative risk</source>
        <translation>相対リスク</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Previous stratum</source>
        <translation>前の層</translation>
    </message>
    <message>
        <source>Next stratum</source>
        <translation>次の層</translation>
    </message>
    <message>
        <source>Add stratum</source>
        <translation>層を追加</translation>
    </message>
    <message>
        <source>Remove stratum</source>
        <translation>層を削除</translation>
    </message>
    <message>
        <source>Opened %1: %2 strata.</source>
        <translation>%1 を開きました: %2 層。</translation>
    </message>
    <message>
        <source>Continuity &amp;correction</source>
        <translation>連続性の補正(&amp;C)</translation>
    </message>
    <message>
        <source>The confidence level</source>
        <translation>信頼水準</translation>
    </message>
    <message>
        <source>B, the number of Monte Carlo tables, must be a whole number from 1 to %1.</source>
        <translation>モンテカルロの表の数 B は 1 から %1 までの整数にしてください。</translation>
    </message>
    <message>
        <source>The seed must be a whole number from 0 to %1.</source>
        <translation>シードは 0 から %1 までの整数にしてください。</translation>
    </message>
    <message>
        <source>Score %1</source>
        <translation>スコア %1</translation>
    </message>
    <message>
        <source>Stratum %1: </source>
        <translation>層 %1: </translation>
    </message>
    <message>
        <source>Computing…</source>
        <translation>計算中…</translation>
    </message>
    <message>
        <source>Cancelled. A change to the table or an option computes it again.</source>
        <translation>キャンセルしました。表かオプションを変えると再び計算します。</translation>
    </message>
    <message>
        <source>There is not enough memory for this test.</source>
        <translation>この検定にはメモリが足りません。</translation>
    </message>
    <message>
        <source>Stratum %1 of %2</source>
        <translation>層 %1 / %2</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test is for a table of at least 2 rows and 2 columns</source>
        <translation>フィッシャーの正確検定は 2 行 2 列以上の表に使います</translation>
    </message>
    <message>
        <source>this test needs whole counts</source>
        <translation>この検定には整数の度数が必要です</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test would take too long for margins this large; a Monte Carlo p-value does not</source>
        <translation>周辺度数がこれほど大きいと、フィッシャーの正確検定は時間がかかりすぎます。モンテカルロ p 値なら計算できます</translation>
    </message>
    <message>
        <source>McNemar&apos;s test is for a square table: as many rows as columns</source>
        <translation>マクネマー検定は行と列の数が等しい正方の表に使います</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test is for a table of 2 rows and 2 columns</source>
        <translation>マクネマーの正確検定は 2 行 2 列の表に使います</translation>
    </message>
    <message>
        <source>every pair of cells off the diagonal is 0: nothing tells the two apart</source>
        <translation>対角線の外のセルの組がすべて 0 で、比べるものがありません</translation>
    </message>
    <message>
        <source>the trend test is for a table of 2 rows and at least 2 columns</source>
        <translation>傾向の検定は 2 行で 2 列以上の表に使います</translation>
    </message>
    <message>
        <source>as many scores as columns are needed</source>
        <translation>スコアは列と同じ個数が必要です</translation>
    </message>
    <message>
        <source>the scores are all equal: no trend to test</source>
        <translation>スコアがすべて等しく、検定する傾向がありません</translation>
    </message>
    <message>
        <source>the Cochran–Mantel–Haenszel test needs at least 2 strata (Add stratum)</source>
        <translation>コクラン・マンテル・ヘンツェル検定には 2 層以上が必要です（層を追加）</translation>
    </message>
    <message>
        <source>the strata are not all of one shape</source>
        <translation>層の表の形がそろっていません</translation>
    </message>
    <message>
        <source>a stratum has fewer than 2 observations</source>
        <translation>観測が 2 未満の層があります</translation>
    </message>
    <message>
        <source>the strata&apos;s covariance matrix is singular: the test cannot be made</source>
        <translation>層の共分散行列が特異で、検定できません</translation>
    </message>
    <message>
        <source>the Monte Carlo simulation would take too long for a table this large</source>
        <translation>表がこれほど大きいと、モンテカルロ法は時間がかかりすぎます</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 ～ %2</translation>
    </message>
    <message>
        <source>symmetry</source>
        <translation>対称性</translation>
    </message>
    <message>
        <source>trend</source>
        <translation>傾向</translation>
    </message>
    <message>
        <source>strata</source>
        <translation>層別</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test (binomial on the discordant pairs)</source>
        <translation>マクネマーの正確検定（不一致の組の二項検定）</translation>
    </message>
    <message>
        <source>Bowker&apos;s test of symmetry</source>
        <translation>バウカーの対称性検定</translation>
    </message>
    <message>
        <source>McNemar&apos;s chi-square with continuity correction</source>
        <translation>マクネマーのカイ二乗（連続性の補正あり）</translation>
    </message>
    <message>
        <source>McNemar&apos;s chi-square</source>
        <translation>マクネマーのカイ二乗</translation>
    </message>
    <message>
        <source>Cochran–Armitage test for trend in proportions</source>
        <translation>コクラン・アーミテージの傾向検定</translation>
    </message>
    <message>
        <source>generalized Cochran–Mantel–Haenszel statistic</source>
        <translation>一般化コクラン・マンテル・ヘンツェル統計量</translation>
    </message>
    <message>
        <source>Cochran–Mantel–Haenszel chi-square with continuity correction</source>
        <translation>コクラン・マンテル・ヘンツェルのカイ二乗（連続性の補正あり）</translation>
    </message>
    <message>
        <source>Cochran–Mantel–Haenszel chi-square</source>
        <translation>コクラン・マンテル・ヘンツェルのカイ二乗</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test, Monte Carlo p-value</source>
        <translation>フィッシャーの正確検定、モンテカルロ p 値</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (less)</source>
        <translation>フィッシャーの正確検定（片側、小さい）</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (greater)</source>
        <translation>フィッシャーの正確検定（片側、大きい）</translation>
    </message>
    <message>
        <source>likelihood ratio (G), Monte Carlo p-value</source>
        <translation>尤度比 (G)、モンテカルロ p 値</translation>
    </message>
    <message>
        <source>Pearson&apos;s chi-square, Monte Carlo p-value</source>
        <translation>ピアソンのカイ二乗、モンテカルロ p 値</translation>
    </message>
    <message>
        <source>less</source>
        <translation>小さい</translation>
    </message>
    <message>
        <source>greater</source>
        <translation>大きい</translation>
    </message>
    <message>
        <source>Odds ratio (conditional MLE) %1 CI (exact)</source>
        <translation>オッズ比の %1 信頼区間（正確）</translation>
    </message>
    <message>
        <source>Common odds ratio (Mantel–Haenszel) %1 CI</source>
        <translation>共通オッズ比の %1 信頼区間</translation>
    </message>
    <message>
        <source>Sample odds ratio %1 CI (Wald)</source>
        <translation>標本オッズ比の %1 信頼区間（ワルド）</translation>
    </message>
    <message>
        <source>Relative risk %1 CI (Wald)</source>
        <translation>相対リスクの %1 信頼区間（ワルド）</translation>
    </message>
    <message>
        <source>A count is 0: the sample odds ratio and the relative risk are of the table with 0.5 added to every cell.</source>
        <translation>度数に 0 があるため、標本オッズ比と相対リスクはすべてのセルに 0.5 を加えた表のものです。</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (Method) or a Monte Carlo p-value does not rely on it.</source>
        <translation>フィッシャーの正確検定（方法）やモンテカルロ p 値は近似に頼りません。</translation>
    </message>
    <message>
        <source>A Monte Carlo p-value does not rely on it.</source>
        <translation>モンテカルロ p 値は近似に頼りません。</translation>
    </message>
    <message>
        <source>no trend</source>
        <translation>傾向なし</translation>
    </message>
    <message>
        <source>conditional independence</source>
        <translation>条件付き独立性</translation>
    </message>
    <message>
        <source>Reject the hypothesis of %1 at α = %2 (p = %3).</source>
        <translation>有意水準 α = %2 で%1の仮説を棄却します (p = %3)。</translation>
    </message>
    <message>
        <source>Do not reject the hypothesis of %1 at α = %2 (p = %3).</source>
        <translation>有意水準 α = %2 で%1の仮説を棄却しません (p = %3)。</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test would take too long for this many discordant pairs</source>
        <translation>不一致の組がこれほど多いと、マクネマーの正確検定は時間がかかりすぎます</translation>
    </message>
    <message>
        <source>the generalized Cochran–Mantel–Haenszel test would take too long for tables this large</source>
        <translation>表がこれほど大きいと、一般化コクラン・マンテル・ヘンツェル検定は時間がかかりすぎます</translation>
    </message>
</context>
</TS>
