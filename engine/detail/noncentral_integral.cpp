#include "detail/noncentral_integral.h"

#include <cmath>
#include <vector>

#include "chi2/constants.h"
#include "detail/gamma_ratio.h"
#include "detail/mixture_terms.h"
#include "detail/tail_logs.h"
#include "detail/temme_gamma.h"

namespace chi2::detail {

namespace {

// More nodes than this on one side means the peak was misjudged: the sum takes over.
constexpr int kMostNodes = 400;

struct TNode {
    TPair term;               // ln F at the node: the tail's, or the density's when that is all
    TPair density{-kInf, 0};  // ln w·f(x; 2B), where the density is also asked for
    long double shape = 0;    // B − 1
};

// (1 + δ)·ln(1 + δ) − δ ≥ 0 without its cancellation near 0: Σ_{n≥2} (−δ)^n/(n·(n − 1)) for
// |δ| < 1/4, to 2^-66 of the sum.
long double OnePlusLogMinus(long double d) {
    if (!(std::fabs(d) < 0.25L)) return (1 + d) * std::log1p(d) - d;
    long double sum = 0, power = -d;  // (−δ)^n
    for (int n = 2; n < 64; ++n) {
        power *= -d;
        const long double term = power / (n * (n - 1.0L));
        sum += term;
        if (std::fabs(term) < 0x1p-66L * sum) break;
    }
    return sum;
}

enum class EKind { Lower, Upper, Density };

struct TProblem {
    long double x, a, ncp;
    TPair log_x;
    EKind kind;
    bool coarse, force, with_density;
    TClosedFormStats* stats;
};

// The large parts at the run's central node, in pairs, from which every node's follow by
// increments without cancellation (B = Bc + d, t = tc + d):
//   y²(B) = y²(Bc) + d·ln(Bc/z) + Bc·ρ(d/Bc),   A(t) = A(tc) + d·ln(tc/μ) + tc·ρ(d/tc),
// y² = B·φ(z/B), A(t) = t·φ(μ/t) = μ − t + t·ln(t/μ), ρ(δ) = (1 + δ)·ln(1 + δ) − δ; then
//   ln w(t) = −A(t) − ln Γ*(t) − ½·ln t − ½·ln 2π,   ln f(x; 2B) = −y² − ln Γ*(B) + ½·ln B − ½·ln
//   2π − ln x.
struct TCenter {
    long double B;
    TPair t, y2, log_B_over_z, log_B, A, log_t_over_mu, log_t;
};

TCenter CenterAt(const TProblem& p, long double B) {
    TCenter c;
    c.B = B;
    c.t = TwoSum(B, -p.a);
    c.log_B = LogPair(B);
    c.y2 = APhi(B, p.x, c.log_B);
    c.log_B_over_z = c.log_B - (p.log_x - kLn2);
    const TPair log_t_hi = LogPair(c.t.hi);
    c.log_t = log_t_hi + c.t.lo / c.t.hi;
    c.log_t_over_mu = c.log_t - (LogPair(p.ncp) - kLn2);
    // A at t's rounded value, moved by its low part: dA/dt = ln(t/μ).
    c.A = APhi(c.t.hi, p.ncp, log_t_hi) + c.t.lo * c.log_t_over_mu.hi;
    return c;
}

// One node, d = B − Bc whole; false where Temme's expansion does not reach it and the problem
// is not forced.
bool Evaluate(const TProblem& p, const TCenter& c, long double d, TNode* node) {
    const long double B = c.B + d, t = c.t.hi + d;
    const long double dB = d / c.B, dt = d / c.t.hi;
    TPair y2 = c.y2 + TwoProduct(d, c.log_B_over_z.hi) + d * c.log_B_over_z.lo +
               TwoProduct(c.B, OnePlusLogMinus(dB));
    if (y2.hi < 0) y2 = {0, 0};
    const TPair A = c.A + TwoProduct(d, c.log_t_over_mu.hi) + d * c.log_t_over_mu.lo +
                    TwoProduct(c.t.hi, OnePlusLogMinus(dt));
    const TPair log_t = c.log_t + std::log1p(dt);
    const TPair log_w =
        -A - LogGammaStarExtended(t) - TPair{log_t.hi / 2, log_t.lo / 2} - kHalfLn2Pi;
    node->shape = B - 1;
    auto log_density = [&] {
        const TPair log_B = c.log_B + std::log1p(dB);
        return log_w - y2 - LogGammaStarExtended(B) + TPair{log_B.hi / 2, log_B.lo / 2} -
               kHalfLn2Pi - p.log_x;
    };
    if (p.kind == EKind::Density) {
        node->term = log_density();
        return true;
    }
    const bool upper = p.kind == EKind::Upper;
    TPair log_tail;
    if (!TemmeTailLog(B, p.x, y2, upper, &log_tail)) {
        if (!p.force) return false;
        const unsigned need = (upper ? kNeedUpper : kNeedLower) | (p.coarse ? kCoarse : 0u);
        const TTailLogs logs = TailLogs(p.x, 2 * B, need, p.stats);
        log_tail = upper ? logs.upper : logs.lower;
    }
    node->term = log_w + log_tail;
    if (p.with_density) node->density = log_density();
    return true;
}

// The trapezoidal rule over the nodes: ln(h·Σ e^(term)) and, where asked, the density's.
bool Integrate(const TProblem& p, long double peak, long double width, TPair* out,
               long double* density, long double* shape) {
    const long double h = std::floor(width / (p.coarse ? 1.6L : 2.2L));
    const long double cutoff = (p.coarse ? 44 : 72) * kLn2.hi, density_cutoff = 44 * kLn2.hi;
    const long double center = std::nearbyint(p.a + peak);
    if (!(h >= 1) || !(center < 0x1p62L)) return false;
    const TCenter c = CenterAt(p, center);
    if (!(c.t.hi > 0)) return false;
    std::vector<TNode> nodes;
    nodes.reserve(64);
    TPair top{-kInf, 0};
    TPair top_density{-kInf, 0};
    for (const int direction : {1, -1}) {
        for (int m = direction > 0 ? 0 : -1, count = 0;; m += direction, ++count) {
            if (count > kMostNodes) return false;
            const long double d = h * m;
            if (!(c.t.hi + d > 0)) return false;  // the run reaches j = 0
            TNode node;
            if (!Evaluate(p, c, d, &node)) return false;
            nodes.push_back(node);
            if (top < node.term) top = node.term;
            if (p.with_density && top_density < node.density) top_density = node.density;
            const bool settled =
                (node.term - top).hi < -cutoff &&
                (!p.with_density || (node.density - top_density).hi < -density_cutoff);
            if (settled) break;
        }
    }
    long double sum = 0, dsum = 0, moment = 0;
    for (const TNode& node : nodes) {
        const TPair d = node.term - top;
        sum += std::exp(d.hi) * (1 + d.lo);
        if (p.with_density) {
            const long double e = std::exp((node.density - top_density).hi);
            dsum += e;
            moment += e * node.shape;
        }
    }
    if (p.stats) {
        p.stats->method = "Poisson mixture integrated over j";
        p.stats->terms += static_cast<long>(nodes.size());
    }
    *out = top + LogPair(h * sum);
    if (density) *density = (top_density + std::log(h * dsum)).hi;
    if (shape) *shape = moment / dsum / p.x - 0.5L;
    return true;
}

}  // namespace

bool MixtureIntegralTailLog(long double x, long double df, long double ncp, bool upper,
                            const TPeak& peak, bool coarse, bool force, TClosedFormStats* stats,
                            TPair* out, long double* density, long double* shape) {
    const TProblem p{
        x,     df / 2,           ncp,  LogPair(x), upper ? EKind::Upper : EKind::Lower, coarse,
        force, density || shape, stats};
    return Integrate(p, peak.j, peak.width, out, density, shape);
}

bool MixtureIntegralDensityLog(long double x, long double df, long double ncp, long double peak,
                               TClosedFormStats* stats, TPair* out) {
    const TProblem p{x, df / 2, ncp, LogPair(x), EKind::Density, false, true, false, stats};
    return Integrate(p, peak, DensityWidth(df / 2, peak), out, nullptr, nullptr);
}

}  // namespace chi2::detail
