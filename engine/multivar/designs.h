// The saved designs of the last analysis of variance and multivariate
// analysis of variance, as readers of posted results load them.  The anova
// design record and its services are declared in engine/multivar/anova.h.
#pragma once

struct AnovaDesign;
struct ManovaDesign;

// No command saves a multivariate design yet: null.
ManovaDesign *manova_design_load();
void manova_design_free(ManovaDesign *d);
