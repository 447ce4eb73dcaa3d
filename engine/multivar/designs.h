// The saved designs of the last analysis of variance and multivariate
// analysis of variance, as readers of posted results load them.
#pragma once

struct AnovaDesign;
struct ManovaDesign;

// The design of the last (multivariate) analysis of variance; null when it
// cannot be built.  No command saves a design yet, so both are null.
AnovaDesign *anova_design_load();
ManovaDesign *manova_design_load();
void anova_design_free(AnovaDesign *d);
void manova_design_free(ManovaDesign *d);
