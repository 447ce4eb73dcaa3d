// Loading saved designs: no analysis of variance saves one yet.
#include "engine/multivar/designs.h"

AnovaDesign *anova_design_load() { return nullptr; }
ManovaDesign *manova_design_load() { return nullptr; }
void anova_design_free(AnovaDesign *d) { (void)d; }
void manova_design_free(ManovaDesign *d) { (void)d; }
