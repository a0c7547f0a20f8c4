<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>chi2::TExplorerWindow</name>
    <message>
        <source>Chi-square distribution</source>
        <translation>カイ二乗分布</translation>
    </message>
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
        <source>Enter a number</source>
        <translation>数値を入力してください</translation>
    </message>
    <message>
        <source>Not a number</source>
        <translation>数値ではありません</translation>
    </message>
    <message>
        <source>Too large</source>
        <translation>大きすぎます</translation>
    </message>
    <message>
        <source>df must be above 0</source>
        <translation>df は 0 より大きくしてください</translation>
    </message>
    <message>
        <source>df must be at least %1</source>
        <translation>df は %1 以上にしてください</translation>
    </message>
    <message>
        <source>df must be at most 2147483647</source>
        <translation>df は 2147483647 以下にしてください</translation>
    </message>
    <message>
        <source>Must lie between 0 and 1</source>
        <translation>0 と 1 の間の値にしてください</translation>
    </message>
    <message>
        <source>b must be above a</source>
        <translation>b は a より大きくしてください</translation>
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
</context>
</TS>
