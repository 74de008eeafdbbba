/*
 * Defines the shared tolerances as plain variables, so a change reaches code that reads them
 * later.
 */
#include <velm/base/gk_def.h>

double Gk_Def::FuzzPos = 1e-6;
double Gk_Def::FuzzSnap = 1e-6;
double Gk_Def::FuzzReal = 1e-10;
double Gk_Def::FuzzKnot = 1e-10;
