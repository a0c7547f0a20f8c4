#include "chi2/fisher_odds_ratio.h"

namespace chi2 {
}  // namespace chi2
