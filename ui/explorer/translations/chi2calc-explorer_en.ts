<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PictureFiles</name>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>Replace file</source>
        <translation>Replace file</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>chi2::FieldReasons</name>
    <message>
        <source>%1 is empty</source>
        <translation>%1 is empty</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 is not a number</translation>
    </message>
    <message>
        <source>df must be greater than 0</source>
        <translation>df must be greater than 0</translation>
    </message>
    <message>
        <source>df must be at least %1</source>
        <translation>df must be at least %1</translation>
    </message>
    <message>
        <source>df must be at most %1</source>
        <translation>df must be at most %1</translation>
    </message>
    <message>
        <source>%1 must be greater than 0 and less than 1</source>
        <translation>%1 must be greater than 0 and less than 1</translation>
    </message>
    <message>
        <source>%1 must be less than 0</source>
        <translation>%1 must be less than 0</translation>
    </message>
    <message>
        <source>b must be greater than a</source>
        <translation>b must be greater than a</translation>
    </message>
    <message>
        <source>%1 is beyond the largest number, %2</source>
        <translation>%1 is beyond the largest number, %2</translation>
    </message>
    <message>
        <source>%1 must be 0 or more</source>
        <translation>%1 must be 0 or more</translation>
    </message>
    <message>
        <source>%1 must be at most %2</source>
        <translation>%1 must be at most %2</translation>
    </message>
</context>
<context>
    <name>chi2::TDistributionPage</name>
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
    <message>
        <source>Two-sided p-value 2·min(P(χ² &lt; x), P(χ² ≥ x))</source>
        <translation>Two-sided p-value 2·min(P(χ² &lt; x), P(χ² ≥ x))</translation>
    </message>
    <message>
        <source>Outside P(χ² &lt; a or χ² &gt; b)</source>
        <translation>Outside P(χ² &lt; a or χ² &gt; b)</translation>
    </message>
    <message>
        <source>D&amp;igits</source>
        <translation>D&amp;igits</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>Significant digits of the results</source>
        <translation>Significant digits of the results</translation>
    </message>
    <message>
        <source>The chi-square tests&apos; p-value is the upper tail; the two-sided one is for tests of a variance.</source>
        <translation>The chi-square tests&apos; p-value is the upper tail; the two-sided one is for tests of a variance.</translation>
    </message>
    <message>
        <source>&amp;Log scale</source>
        <translation>&amp;Log scale</translation>
    </message>
    <message>
        <source>Draw log10 of the density, so that far tails show</source>
        <translation>Draw log10 of the density, so that far tails show</translation>
    </message>
    <message>
        <source>P(χ² &lt; a or χ² &gt; b)</source>
        <translation>P(χ² &lt; a or χ² &gt; b)</translation>
    </message>
    <message>
        <source>Two-sided p</source>
        <translation>Two-sided p</translation>
    </message>
    <message>
        <source>f(x), log scale</source>
        <translation>f(x), log scale</translation>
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
        <translation>Two-sided p at x = %1, df = %2: %3</translation>
    </message>
    <message>
        <source>P(%1 &lt; χ² &lt; %2), df = %3: %4</source>
        <translation>P(%1 &lt; χ² &lt; %2), df = %3: %4</translation>
    </message>
    <message>
        <source>P(χ² &lt; %1 or χ² &gt; %2), df = %3: %4</source>
        <translation>P(χ² &lt; %1 or χ² &gt; %2), df = %3: %4</translation>
    </message>
    <message>
        <source>x with P(χ² ≥ x) = %1, df = %2: %3</source>
        <translation>x with P(χ² ≥ x) = %1, df = %2: %3</translation>
    </message>
    <message>
        <source>x with P(χ² &lt; x) = %1, df = %2: %3</source>
        <translation>x with P(χ² &lt; x) = %1, df = %2: %3</translation>
    </message>
    <message>
        <source>Two-sided critical values for α = %1, df = %2: %3, %4</source>
        <translation>Two-sided critical values for α = %1, df = %2: %3, %4</translation>
    </message>
    <message>
        <source>&amp;Noncentrality λ</source>
        <translation>&amp;Noncentrality λ</translation>
    </message>
    <message>
        <source>The noncentrality of the distribution; 0 or empty: central</source>
        <translation>The noncentrality of the distribution; 0 or empty: central</translation>
    </message>
</context>
<context>
    <name>chi2::TExplorerWindow</name>
    <message>
        <source>Chi-square distribution</source>
        <translation>Chi-square distribution</translation>
    </message>
    <message>
        <source>Distri&amp;bution</source>
        <translation>Distri&amp;bution</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;Test</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
</context>
<context>
    <name>chi2::TPowerPage</name>
    <message>
        <source>S&amp;olve for</source>
        <translation>S&amp;olve for</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Sample size n</source>
        <translation>Sample size n</translation>
    </message>
    <message>
        <source>Effect size w</source>
        <translation>Effect size w</translation>
    </message>
    <message>
        <source>&amp;df</source>
        <translation>&amp;df</translation>
    </message>
    <message>
        <source>&amp;Effect size w</source>
        <translation>&amp;Effect size w</translation>
    </message>
    <message>
        <source>Sample size &amp;n</source>
        <translation>Sample size &amp;n</translation>
    </message>
    <message>
        <source>Tar&amp;get power</source>
        <translation>Tar&amp;get power</translation>
    </message>
    <message>
        <source>Cohen&apos;s w: 0.1 small, 0.3 medium, 0.5 large</source>
        <translation>Cohen&apos;s w: 0.1 small, 0.3 medium, 0.5 large</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Exact n</source>
        <translation>Exact n</translation>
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
        <translation>Critical value</translation>
    </message>
    <message>
        <source>Power plot</source>
        <translation>Power plot</translation>
    </message>
    <message>
        <source>&amp;Copy results</source>
        <translation>&amp;Copy results</translation>
    </message>
    <message>
        <source>Copy p&amp;icture</source>
        <translation>Copy p&amp;icture</translation>
    </message>
    <message>
        <source>&amp;Save picture…</source>
        <translation>&amp;Save picture…</translation>
    </message>
    <message>
        <source>An input is not valid: the results shown are for the last valid one.</source>
        <translation>An input is not valid: the results shown are for the last valid one.</translation>
    </message>
    <message>
        <source>Target power</source>
        <translation>Target power</translation>
    </message>
    <message>
        <source>Central, df = %1</source>
        <translation>Central, df = %1</translation>
    </message>
    <message>
        <source>Noncentral, λ = %1</source>
        <translation>Noncentral, λ = %1</translation>
    </message>
    <message>
        <source>α = %1</source>
        <translation>α = %1</translation>
    </message>
    <message>
        <source>Power = %1</source>
        <translation>Power = %1</translation>
    </message>
    <message>
        <source>critical value %1</source>
        <translation>critical value %1</translation>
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
        <translation>Power %1, n = %2, w = %3, df = %4, α = %5</translation>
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
        <source>PNG image (*.png)</source>
        <translation>PNG image (*.png)</translation>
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
        <source>df must be greater than 0 and at most %1</source>
        <translation>df must be greater than 0 and at most %1</translation>
    </message>
    <message>
        <source>α must be greater than 0 and less than 1</source>
        <translation>α must be greater than 0 and less than 1</translation>
    </message>
    <message>
        <source>Give two of w, n and the power</source>
        <translation>Give two of w, n and the power</translation>
    </message>
    <message>
        <source>%1 must be greater than 0</source>
        <translation>%1 must be greater than 0</translation>
    </message>
    <message>
        <source>The power must be greater than 0 and less than 1</source>
        <translation>The power must be greater than 0 and less than 1</translation>
    </message>
    <message>
        <source>The power must be greater than α, the power of no effect</source>
        <translation>The power must be greater than α, the power of no effect</translation>
    </message>
    <message>
        <source>n·w² must be at most %1</source>
        <translation>n·w² must be at most %1</translation>
    </message>
    <message>
        <source>The power %1 needs n·w² above %2</source>
        <translation>The power %1 needs n·w² above %2</translation>
    </message>
    <message>
        <source>The sample size needed is beyond 2^63</source>
        <translation>The sample size needed is beyond 2^63</translation>
    </message>
    <message>
        <source>n·w² at the smallest whole n, %1, is beyond %2</source>
        <translation>n·w² at the smallest whole n, %1, is beyond %2</translation>
    </message>
</context>
<context>
    <name>chi2::TResultField</name>
    <message>
        <source>Shortened on screen; the tooltip and Copy give the whole value</source>
        <translation>Shortened on screen; the tooltip and Copy give the whole value</translation>
    </message>
</context>
<context>
    <name>chi2::TTablePage</name>
    <message>
        <source>Counts</source>
        <translation>Counts</translation>
    </message>
    <message>
        <source>Cou&amp;nts (rows and columns of a table, or one row or column)</source>
        <translation>Cou&amp;nts (rows and columns of a table, or one row or column)</translation>
    </message>
    <message>
        <source>Add &amp;row</source>
        <translation>Add &amp;row</translation>
    </message>
    <message>
        <source>Remo&amp;ve row</source>
        <translation>Remo&amp;ve row</translation>
    </message>
    <message>
        <source>Add co&amp;lumn</source>
        <translation>Add co&amp;lumn</translation>
    </message>
    <message>
        <source>Remove col&amp;umn</source>
        <translation>Remove col&amp;umn</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>&amp;Open CSV…</source>
        <translation>&amp;Open CSV…</translation>
    </message>
    <message>
        <source>Cle&amp;ar</source>
        <translation>Cle&amp;ar</translation>
    </message>
    <message>
        <source>Pearson&apos;s chi-square</source>
        <translation>Pearson&apos;s chi-square</translation>
    </message>
    <message>
        <source>Likelihood ratio (G)</source>
        <translation>Likelihood ratio (G)</translation>
    </message>
    <message>
        <source>Yates&apos; &amp;correction (2×2)</source>
        <translation>Yates&apos; &amp;correction (2×2)</translation>
    </message>
    <message>
        <source>equal</source>
        <translation>equal</translation>
    </message>
    <message>
        <source>Expected proportions</source>
        <translation>Expected proportions</translation>
    </message>
    <message>
        <source>&amp;Method</source>
        <translation>&amp;Method</translation>
    </message>
    <message>
        <source>&amp;Expected proportions</source>
        <translation>&amp;Expected proportions</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>Statistic</translation>
    </message>
    <message>
        <source>df</source>
        <translation>df</translation>
    </message>
    <message>
        <source>p-value</source>
        <translation>p-value</translation>
    </message>
    <message>
        <source>log10 p-value</source>
        <translation>log10 p-value</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Cramér&apos;s V</source>
        <translation>Cramér&apos;s V</translation>
    </message>
    <message>
        <source>Show in &amp;distribution</source>
        <translation>Show in &amp;distribution</translation>
    </message>
    <message>
        <source>Cop&amp;y results</source>
        <translation>Cop&amp;y results</translation>
    </message>
    <message>
        <source>%1 has %2 cells; this window takes up to %3 (chi2calc-cli --test takes any).</source>
        <translation>%1 has %2 cells; this window takes up to %3 (chi2calc-cli --test takes any).</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The table would have more than %1 cells, which this window does not take.</source>
        <translation>The table would have more than %1 cells, which this window does not take.</translation>
    </message>
    <message>
        <source>Open a table of counts</source>
        <translation>Open a table of counts</translation>
    </message>
    <message>
        <source>Tables (*.csv *.tsv *.txt);;All files (*)</source>
        <translation>Tables (*.csv *.tsv *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>Could not open %1: %2</translation>
    </message>
    <message>
        <source>%1 is too large for this window; chi2calc-cli --test reads it.</source>
        <translation>%1 is too large for this window; chi2calc-cli --test reads it.</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>Could not read %1: %2</translation>
    </message>
    <message>
        <source>Opened %1.</source>
        <translation>Opened %1.</translation>
    </message>
    <message>
        <source>Results copied.</source>
        <translation>Results copied.</translation>
    </message>
    <message>
        <source>Type or paste the counts, or open a CSV file.</source>
        <translation>Type or paste the counts, or open a CSV file.</translation>
    </message>
    <message>
        <source>a quotation mark is not closed, or text follows it</source>
        <translation>a quotation mark is not closed, or text follows it</translation>
    </message>
    <message>
        <source>the cell is empty</source>
        <translation>the cell is empty</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>the number is beyond the extended range</source>
        <translation>the number is beyond the extended range</translation>
    </message>
    <message>
        <source>a count cannot be negative</source>
        <translation>a count cannot be negative</translation>
    </message>
    <message>
        <source>there are no counts</source>
        <translation>there are no counts</translation>
    </message>
    <message>
        <source>the header has more or fewer cells than there are columns</source>
        <translation>the header has more or fewer cells than there are columns</translation>
    </message>
    <message>
        <source>the rows are not all as long</source>
        <translation>the rows are not all as long</translation>
    </message>
    <message>
        <source>a single count: there is nothing to compare it with</source>
        <translation>a single count: there is nothing to compare it with</translation>
    </message>
    <message>
        <source>every count is 0</source>
        <translation>every count is 0</translation>
    </message>
    <message>
        <source>the counts add up beyond the extended range</source>
        <translation>the counts add up beyond the extended range</translation>
    </message>
    <message>
        <source>a row of zeros: its expected counts are 0</source>
        <translation>a row of zeros: its expected counts are 0</translation>
    </message>
    <message>
        <source>a column of zeros: its expected counts are 0</source>
        <translation>a column of zeros: its expected counts are 0</translation>
    </message>
    <message>
        <source>expected proportion %1 is empty, negative or not a number</source>
        <translation>expected proportion %1 is empty, negative or not a number</translation>
    </message>
    <message>
        <source>no expected proportions</source>
        <translation>no expected proportions</translation>
    </message>
    <message>
        <source>as many expected proportions as counts are needed</source>
        <translation>as many expected proportions as counts are needed</translation>
    </message>
    <message>
        <source>expected proportion %1 is 0, which makes its expected count 0</source>
        <translation>expected proportion %1 is 0, which makes its expected count 0</translation>
    </message>
    <message>
        <source>expected proportions are for one row or one column</source>
        <translation>expected proportions are for one row or one column</translation>
    </message>
    <message>
        <source>Column %1: %2</source>
        <translation>Column %1: %2</translation>
    </message>
    <message>
        <source>Row %1: %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>Row %1, column %2: %3</source>
        <translation>Row %1, column %2: %3</translation>
    </message>
    <message>
        <source>independence</source>
        <translation>independence</translation>
    </message>
    <message>
        <source>goodness of fit</source>
        <translation>goodness of fit</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (two-sided)</source>
        <translation>Fisher&apos;s exact test (two-sided)</translation>
    </message>
    <message>
        <source>likelihood ratio (G)</source>
        <translation>likelihood ratio (G)</translation>
    </message>
    <message>
        <source>Pearson&apos;s chi-square with Yates&apos; correction</source>
        <translation>Pearson&apos;s chi-square with Yates&apos; correction</translation>
    </message>
    <message>
        <source>The chi-square approximation may be inaccurate: %1 of %2 expected counts are below 5</source>
        <translation>The chi-square approximation may be inaccurate: %1 of %2 expected counts are below 5</translation>
    </message>
    <message>
        <source>, %1 below 1</source>
        <translation>, %1 below 1</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Line %1, column %2: %3</source>
        <translation>Line %1, column %2: %3</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 is not a regular file.</translation>
    </message>
    <message>
        <source>Line %1: %2 was read as one number, the comma being the decimal separator; separate the cells by semicolons or tabs to read them as cells.</source>
        <translation>Line %1: %2 was read as one number, the comma being the decimal separator; separate the cells by semicolons or tabs to read them as cells.</translation>
    </message>
    <message>
        <source>Line %1 was read as a header, as %2 is not a number; correct it in the file to count it.</source>
        <translation>Line %1 was read as a header, as %2 is not a number; correct it in the file to count it.</translation>
    </message>
    <message>
        <source>this is not text, or UTF-16 without its byte order mark: save the table as UTF-8</source>
        <translation>this is not text, or UTF-16 without its byte order mark: save the table as UTF-8</translation>
    </message>
    <message>
        <source>E&amp;xpected</source>
        <translation>E&amp;xpected</translation>
    </message>
    <message>
        <source>Ro&amp;w %</source>
        <translation>Ro&amp;w %</translation>
    </message>
    <message>
        <source>Column %</source>
        <translation>Column %</translation>
    </message>
    <message>
        <source>Total %</source>
        <translation>Total %</translation>
    </message>
    <message>
        <source>Contr&amp;ibution</source>
        <translation>Contr&amp;ibution</translation>
    </message>
    <message>
        <source>Pear&amp;son residual</source>
        <translation>Pear&amp;son residual</translation>
    </message>
    <message>
        <source>Standardi&amp;zed residual</source>
        <translation>Standardi&amp;zed residual</translation>
    </message>
    <message>
        <source>Significance level α</source>
        <translation>Significance level α</translation>
    </message>
    <message>
        <source>Conclusion</source>
        <translation>Conclusion</translation>
    </message>
    <message>
        <source>Si&amp;gnificance level α</source>
        <translation>Si&amp;gnificance level α</translation>
    </message>
    <message>
        <source>Critical value</source>
        <translation>Critical value</translation>
    </message>
    <message>
        <source>Crosstab</source>
        <translation>Crosstab</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>Expected</translation>
    </message>
    <message>
        <source>Row %</source>
        <translation>Row %</translation>
    </message>
    <message>
        <source>Contribution</source>
        <translation>Contribution</translation>
    </message>
    <message>
        <source>Pearson residual</source>
        <translation>Pearson residual</translation>
    </message>
    <message>
        <source>Standardized residual</source>
        <translation>Standardized residual</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test</source>
        <translation>Fisher&apos;s exact test</translation>
    </message>
    <message>
        <source>McNemar&apos;s test (paired)</source>
        <translation>McNemar&apos;s test (paired)</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test (paired 2×2)</source>
        <translation>McNemar&apos;s exact test (paired 2×2)</translation>
    </message>
    <message>
        <source>Trend in proportions (2×k)</source>
        <translation>Trend in proportions (2×k)</translation>
    </message>
    <message>
        <source>Cochran–Mantel–Haenszel (strata)</source>
        <translation>Cochran–Mantel–Haenszel (strata)</translation>
    </message>
    <message>
        <source>1, 2, …, k</source>
        <translation>1, 2, …, k</translation>
    </message>
    <message>
        <source>Scores</source>
        <translation>Scores</translation>
    </message>
    <message>
        <source>two-sided</source>
        <translation>two-sided</translation>
    </message>
    <message>
        <source>less (odds ratio &lt; 1)</source>
        <translation>less (odds ratio &lt; 1)</translation>
    </message>
    <message>
        <source>greater (odds ratio &gt; 1)</source>
        <translation>greater (odds ratio &gt; 1)</translation>
    </message>
    <message>
        <source>Confidence level</source>
        <translation>Confidence level</translation>
    </message>
    <message>
        <source>Monte Carlo p-value</source>
        <translation>Monte Carlo p-value</translation>
    </message>
    <message>
        <source>Replicates B</source>
        <translation>Replicates B</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Scores of the &amp;k columns</source>
        <translation>Scores of the &amp;k columns</translation>
    </message>
    <message>
        <source>Alternative hypot&amp;hesis</source>
        <translation>Alternative hypot&amp;hesis</translation>
    </message>
    <message>
        <source>Con&amp;fidence level</source>
        <translation>Con&amp;fidence level</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Alternative</source>
        <translation>Alternative</translation>
    </message>
    <message>
        <source>Monte Carlo standard error</source>
        <translation>Monte Carlo standard error</translation>
    </message>
    <message>
        <source>Replicates</source>
        <translation>Replicates</translation>
    </message>
    <message>
        <source>Strata</source>
        <translation>Strata</translation>
    </message>
    <message>
        <source>Odds ratio (conditional MLE)</source>
        <translation>Odds ratio (conditional MLE)</translation>
    </message>
    <message>
        <source>Common odds ratio (Mantel–Haenszel)</source>
        <translation>Common odds ratio (Mantel–Haenszel)</translation>
    </message>
    <message>
        <source>Sample odds ratio</source>
        <translation>Sample odds ratio</translation>
    </message>
    <message>
        <source>Relative risk</source>
        <translation>Relative risk</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Previous stratum</source>
        <translation>Previous stratum</translation>
    </message>
    <message>
        <source>Next stratum</source>
        <translation>Next stratum</translation>
    </message>
    <message>
        <source>Add stratum</source>
        <translation>Add stratum</translation>
    </message>
    <message>
        <source>Remove stratum</source>
        <translation>Remove stratum</translation>
    </message>
    <message>
        <source>Opened %1: %2 strata.</source>
        <translation>Opened %1: %2 strata.</translation>
    </message>
    <message>
        <source>Continuity &amp;correction</source>
        <translation>Continuity &amp;correction</translation>
    </message>
    <message>
        <source>The confidence level</source>
        <translation>The confidence level</translation>
    </message>
    <message>
        <source>B, the number of Monte Carlo tables, must be a whole number from 1 to %1.</source>
        <translation>B, the number of Monte Carlo tables, must be a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>The seed must be a whole number from 0 to %1.</source>
        <translation>The seed must be a whole number from 0 to %1.</translation>
    </message>
    <message>
        <source>Score %1</source>
        <translation>Score %1</translation>
    </message>
    <message>
        <source>Stratum %1: </source>
        <translation>Stratum %1: </translation>
    </message>
    <message>
        <source>Computing…</source>
        <translation>Computing…</translation>
    </message>
    <message>
        <source>Cancelled. A change to the table or an option computes it again.</source>
        <translation>Cancelled. A change to the table or an option computes it again.</translation>
    </message>
    <message>
        <source>There is not enough memory for this test.</source>
        <translation>There is not enough memory for this test.</translation>
    </message>
    <message>
        <source>Stratum %1 of %2</source>
        <translation>Stratum %1 of %2</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test is for a table of at least 2 rows and 2 columns</source>
        <translation>Fisher&apos;s exact test is for a table of at least 2 rows and 2 columns</translation>
    </message>
    <message>
        <source>this test needs whole counts</source>
        <translation>this test needs whole counts</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test would take too long for margins this large; a Monte Carlo p-value does not</source>
        <translation>Fisher&apos;s exact test would take too long for margins this large; a Monte Carlo p-value does not</translation>
    </message>
    <message>
        <source>McNemar&apos;s test is for a square table: as many rows as columns</source>
        <translation>McNemar&apos;s test is for a square table: as many rows as columns</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test is for a table of 2 rows and 2 columns</source>
        <translation>McNemar&apos;s exact test is for a table of 2 rows and 2 columns</translation>
    </message>
    <message>
        <source>every pair of cells off the diagonal is 0: nothing tells the two apart</source>
        <translation>every pair of cells off the diagonal is 0: nothing tells the two apart</translation>
    </message>
    <message>
        <source>the trend test is for a table of 2 rows and at least 2 columns</source>
        <translation>the trend test is for a table of 2 rows and at least 2 columns</translation>
    </message>
    <message>
        <source>as many scores as columns are needed</source>
        <translation>as many scores as columns are needed</translation>
    </message>
    <message>
        <source>the scores are all equal: no trend to test</source>
        <translation>the scores are all equal: no trend to test</translation>
    </message>
    <message>
        <source>the Cochran–Mantel–Haenszel test needs at least 2 strata (Add stratum)</source>
        <translation>the Cochran–Mantel–Haenszel test needs at least 2 strata (Add stratum)</translation>
    </message>
    <message>
        <source>the strata are not all of one shape</source>
        <translation>the strata are not all of one shape</translation>
    </message>
    <message>
        <source>a stratum has fewer than 2 observations</source>
        <translation>a stratum has fewer than 2 observations</translation>
    </message>
    <message>
        <source>the strata&apos;s covariance matrix is singular: the test cannot be made</source>
        <translation>the strata&apos;s covariance matrix is singular: the test cannot be made</translation>
    </message>
    <message>
        <source>the Monte Carlo simulation would take too long for a table this large</source>
        <translation>the Monte Carlo simulation would take too long for a table this large</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>symmetry</source>
        <translation>symmetry</translation>
    </message>
    <message>
        <source>trend</source>
        <translation>trend</translation>
    </message>
    <message>
        <source>strata</source>
        <translation>strata</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test (binomial on the discordant pairs)</source>
        <translation>McNemar&apos;s exact test (binomial on the discordant pairs)</translation>
    </message>
    <message>
        <source>Bowker&apos;s test of symmetry</source>
        <translation>Bowker&apos;s test of symmetry</translation>
    </message>
    <message>
        <source>McNemar&apos;s chi-square with continuity correction</source>
        <translation>McNemar&apos;s chi-square with continuity correction</translation>
    </message>
    <message>
        <source>McNemar&apos;s chi-square</source>
        <translation>McNemar&apos;s chi-square</translation>
    </message>
    <message>
        <source>Cochran–Armitage test for trend in proportions</source>
        <translation>Cochran–Armitage test for trend in proportions</translation>
    </message>
    <message>
        <source>generalized Cochran–Mantel–Haenszel statistic</source>
        <translation>generalized Cochran–Mantel–Haenszel statistic</translation>
    </message>
    <message>
        <source>Cochran–Mantel–Haenszel chi-square with continuity correction</source>
        <translation>Cochran–Mantel–Haenszel chi-square with continuity correction</translation>
    </message>
    <message>
        <source>Cochran–Mantel–Haenszel chi-square</source>
        <translation>Cochran–Mantel–Haenszel chi-square</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test, Monte Carlo p-value</source>
        <translation>Fisher&apos;s exact test, Monte Carlo p-value</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (less)</source>
        <translation>Fisher&apos;s exact test (less)</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (greater)</source>
        <translation>Fisher&apos;s exact test (greater)</translation>
    </message>
    <message>
        <source>likelihood ratio (G), Monte Carlo p-value</source>
        <translation>likelihood ratio (G), Monte Carlo p-value</translation>
    </message>
    <message>
        <source>Pearson&apos;s chi-square, Monte Carlo p-value</source>
        <translation>Pearson&apos;s chi-square, Monte Carlo p-value</translation>
    </message>
    <message>
        <source>less</source>
        <translation>less</translation>
    </message>
    <message>
        <source>greater</source>
        <translation>greater</translation>
    </message>
    <message>
        <source>Odds ratio (conditional MLE) %1 CI (exact)</source>
        <translation>Odds ratio (conditional MLE) %1 CI (exact)</translation>
    </message>
    <message>
        <source>Common odds ratio (Mantel–Haenszel) %1 CI</source>
        <translation>Common odds ratio (Mantel–Haenszel) %1 CI</translation>
    </message>
    <message>
        <source>Sample odds ratio %1 CI (Wald)</source>
        <translation>Sample odds ratio %1 CI (Wald)</translation>
    </message>
    <message>
        <source>Relative risk %1 CI (Wald)</source>
        <translation>Relative risk %1 CI (Wald)</translation>
    </message>
    <message>
        <source>A count is 0: the sample odds ratio and the relative risk are of the table with 0.5 added to every cell.</source>
        <translation>A count is 0: the sample odds ratio and the relative risk are of the table with 0.5 added to every cell.</translation>
    </message>
    <message>
        <source>Fisher&apos;s exact test (Method) or a Monte Carlo p-value does not rely on it.</source>
        <translation>Fisher&apos;s exact test (Method) or a Monte Carlo p-value does not rely on it.</translation>
    </message>
    <message>
        <source>A Monte Carlo p-value does not rely on it.</source>
        <translation>A Monte Carlo p-value does not rely on it.</translation>
    </message>
    <message>
        <source>no trend</source>
        <translation>no trend</translation>
    </message>
    <message>
        <source>conditional independence</source>
        <translation>conditional independence</translation>
    </message>
    <message>
        <source>Reject the hypothesis of %1 at α = %2 (p = %3).</source>
        <translation>Reject the hypothesis of %1 at α = %2 (p = %3).</translation>
    </message>
    <message>
        <source>Do not reject the hypothesis of %1 at α = %2 (p = %3).</source>
        <translation>Do not reject the hypothesis of %1 at α = %2 (p = %3).</translation>
    </message>
    <message>
        <source>McNemar&apos;s exact test would take too long for this many discordant pairs</source>
        <translation>McNemar&apos;s exact test would take too long for this many discordant pairs</translation>
    </message>
    <message>
        <source>the generalized Cochran–Mantel–Haenszel test would take too long for tables this large</source>
        <translation>the generalized Cochran–Mantel–Haenszel test would take too long for tables this large</translation>
    </message>
</context>
</TS>
