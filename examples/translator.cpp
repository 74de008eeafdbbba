// Evaluates a quarter circle given as a rational B-spline.
#include <velm/geometry.h>

#include <cmath>
#include <cstdio>

int main() {
  const double points[] = {1, 0, 0, 1, 1, 0, 0, 1, 0}, knots[] = {0, 0, 0, 1, 1, 1}, weights[] = {1, std::sqrt(0.5), 1};
  const VELMPoint3D middle = VELMBSplineDef3D(2, 3, points, 6, knots, weights, false).eval(0.5).GetCoords();
  std::printf("middle of the arc: (%g, %g, %g)\n", middle[0], middle[1], middle[2]);
}
