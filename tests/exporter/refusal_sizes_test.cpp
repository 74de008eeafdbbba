// The exporter's surface data held to the size of what they describe: whether numbers describe a surface does not
// depend on its size, and the numbers rebuild the wrapper's point wherever its parameters lie.
#include "exporter/exporting.h"

#include <sstream>

namespace {

class ExporterRefusals : public Exporting {
 public:
  long planeData(const VELMIdentifier& id) { return exporter->GetPlanarSurfaceData(id, origin, xAxis, zAxis); }
  long extrusionData(const VELMIdentifier& id) {
    VELMIdentifier profile;
    return exporter->GetExtrudedSurfaceData(id, xAxis, profile);
  }
};
IN_BOTH_UNITS(ExporterRefusals);

}  // namespace

// Whether the data queries accept a shape does not depend on its size: planes on axes parallel to rounding or apart
// by 1e-11, 1e-9 and 1e-7 of their length, and extrusions along directions of 0, 1e-13 and 1e-10 of the profile's
// length, each at sizes 1e-3, 1 and 1e4 in turned and skewed frames, answer as at size 1. (Bases of the round kinds
// on such axes are ellipses, refused at every size.)
TEST_P(ExporterRefusals, WhetherAShapeIsAcceptedDoesNotDependOnItsSize) {
  const VELMPoint3D slanted(0.1, 0.7, 0.3), across(0.6, -0.2, 0.3);
  const VELMMorph3D turned(VELMPoint3D(1, -2, 3), 0.9);
  const VELMMorph3D skewed =
      VELMMorph3D(VELMAffine3D::FromColumns({VELMPoint3D(1, 0.3, -0.2), VELMPoint3D(0.4, 1.1, 0.7), slanted}), place, 1)
          .multiply(turned);
  struct Shape {
    std::string name;
    std::function<Gk_BaseSurface3*(double)> make;  // at a size
    long (ExporterRefusals::*query)(const VELMIdentifier&);
  };
  std::vector<Shape> shapes;
  // The second axis of each, at `apart` of its length from the first's line.
  for (const double apart : {0.0, 1e-11, 1e-9, 1e-7}) {
    const std::string gap =
        apart == 0 ? ", parallel axes" : ", axes " + (std::ostringstream() << apart).str() + " apart";
    const auto second = [=](double l, double share) { return share * l * (slanted + apart * across); };
    shapes.push_back(
        {"plane" + gap,
         [=, this](double l) { return new Gk_Plane3(Gk_Plane3Def(place * l, l * slanted, second(l, -0.7))); },
         &ExporterRefusals::planeData});
  }
  for (const double share : {0.0, 1e-13, 1e-10})
    shapes.push_back({"extrusion of a length " + (std::ostringstream() << share).str(),
                      [=, this](double l) {
                        const VELMCurve3DHandle profile =
                            exporter->GetCurve(curveId(new VELMLine3D(x * l, z * l)).GetKey());
                        return new Gk_SweptSurface3(profile, share * l * slanted);
                      },
                      &ExporterRefusals::extrusionData});
  for (const Shape& shape : shapes)
    for (const VELMMorph3D* frame : {&turned, &skewed}) {
      const auto answerAt = [&](double size) {
        Gk_BaseSurface3* surface = shape.make(size);
        surface->apply(*frame);
        long answer = kFailure;
        reportsOf([&] { answer = (this->*shape.query)(surfaceId(surface)); });
        return answer;
      };
      const long atOne = answerAt(1);
      for (const double size : {1e-3, 1e4})
        EXPECT_EQ(answerAt(size), atOne) << shape.name << (frame == &skewed ? ", skewed" : "") << ": size " << size
                                         << " answers otherwise than size 1, which gives " << atOne;
    }
}
