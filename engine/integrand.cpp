/*
 * Keeps one context pointer per thread; a TIntegrandContext saves the previous pointer and
 * restores it, so nested scopes must end innermost first.
 */
#include "chi2/integrand.h"

namespace chi2 {

namespace {
thread_local const void* t_integrand_context = nullptr;
}  // namespace

const void* CurrentIntegrandContext() { return t_integrand_context; }

TIntegrandContext::TIntegrandContext(const void* context) : saved_(t_integrand_context) {
    t_integrand_context = context;
}

TIntegrandContext::~TIntegrandContext() { t_integrand_context = saved_; }

}  // namespace chi2
