<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>chi2::TExplorerWindow</name>
    <message>
        <source>Chi-square distribution</source>
        <translation>Chi-square distribution</translation>
    </message>
    <message>
        <source>Upper tail P(χ² ≥ x), the p-value</source>
        <translation>Upper tail P(χ² ≥ x), the p-value</translation>
    </message>
    <message>
        <source>Lower tail P(χ² &lt; x)</source>
        <translation>Lower tail P(χ² &lt; x)</translation>
    </message>
    <message>
        <source>Interval P(a &lt; χ² &lt; b)</source>
        <translation>Interval P(a &lt; χ² &lt; b)</translation>
    </message>
    <message>
        <source>Critical value for α (right tail)</source>
        <translation>Critical value for α (right tail)</translation>
    </message>
    <message>
        <source>x for a lower-tail probability p</source>
        <translation>x for a lower-tail probability p</translation>
    </message>
    <message>
        <source>Two-sided critical values for α</source>
        <translation>Two-sided critical values for α</translation>
    </message>
    <message>
        <source>&amp;Question</source>
        <translation>&amp;Question</translation>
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
        <translation>Results</translation>
    </message>
    <message>
        <source>Density plot</source>
        <translation>Density plot</translation>
    </message>
    <message>
        <source>&amp;Copy results</source>
        <translation>&amp;Copy results</translation>
    </message>
    <message>
        <source>Copy &amp;picture</source>
        <translation>Copy &amp;picture</translation>
    </message>
    <message>
        <source>&amp;Save picture…</source>
        <translation>&amp;Save picture…</translation>
    </message>
    <message>
        <source>Enter a number</source>
        <translation>Enter a number</translation>
    </message>
    <message>
        <source>Not a number</source>
        <translation>Not a number</translation>
    </message>
    <message>
        <source>Too large</source>
        <translation>Too large</translation>
    </message>
    <message>
        <source>df must be above 0</source>
        <translation>df must be above 0</translation>
    </message>
    <message>
        <source>df must be at least %1</source>
        <translation>df must be at least %1</translation>
    </message>
    <message>
        <source>df must be at most 2147483647</source>
        <translation>df must be at most 2147483647</translation>
    </message>
    <message>
        <source>Must lie between 0 and 1</source>
        <translation>Must lie between 0 and 1</translation>
    </message>
    <message>
        <source>b must be above a</source>
        <translation>b must be above a</translation>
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
        <translation>Critical value, right tail</translation>
    </message>
    <message>
        <source>Critical value, left tail</source>
        <translation>Critical value, left tail</translation>
    </message>
    <message>
        <source>Two-sided, lower x₁</source>
        <translation>Two-sided, lower x₁</translation>
    </message>
    <message>
        <source>Two-sided, upper x₂</source>
        <translation>Two-sided, upper x₂</translation>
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
        <translation>Mean</translation>
    </message>
    <message>
        <source>Variance</source>
        <translation>Variance</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>An input is not valid: the results shown are for the last valid one.</source>
        <translation>An input is not valid: the results shown are for the last valid one.</translation>
    </message>
    <message>
        <source>The computation failed: %1</source>
        <translation>The computation failed: %1</translation>
    </message>
    <message>
        <source>Shaded: %1</source>
        <translation>Shaded: %1</translation>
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
        <translation>Results copied.</translation>
    </message>
    <message>
        <source>Picture copied.</source>
        <translation>Picture copied.</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>PNG image (*.png);;SVG image (*.svg)</source>
        <translation>PNG image (*.png);;SVG image (*.svg)</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>Saved %1.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>α/2 = %1</source>
        <translation>α/2 = %1</translation>
    </message>
    <message>
        <source>Out of memory: the results shown are for an earlier input.</source>
        <translation>Out of memory: the results shown are for an earlier input.</translation>
    </message>
</context>
</TS>
