/*
 * Checks what exporters answer without the parameterized fixture: which queries they decline,
 * which type object they report, and when the scaled exporter leaves coordinates alone.
 */
#include "exporter/exporting.h"

namespace {

TEST(ExporterInterface, LeavesTheOptionalQueriesUnanswered) {
  VELMGkGeometryExporter exporter(nullptr);
  const VELMIdentifier id;
  // Every output starts at 7 or true, so the last expectation shows that a declined query left its
  // arguments as they were.
  double a[4] = {7, 7, 7, 7}, b[4] = {7, 7, 7, 7}, c = 7, d = 7;
  int n = 7;
  bool e = true, f = true;
  EXPECT_EQ(exporter.GetNurbsCurvHelixData(id, a, b, a, b, n, c, d), VELMResult::NotImplemented);
  EXPECT_EQ(exporter.GetNurbsSurfaceHelixData(id, a, b, a, n, c, d), VELMResult::NotImplemented);
  EXPECT_EQ(exporter.GetSurfaceExtendedSpan(id, a, b), VELMResult::NotImplemented);
  EXPECT_EQ(exporter.GetRevolvedSurfaceProfileLimitsData(id, e, a, c, f, b, d), VELMResult::NotSupported);
  EXPECT_TRUE(std::ranges::count(a, 7) == 4 && std::ranges::count(b, 7) == 4 && c == 7 && d == 7 && n == 7 && e && f);
}

TEST(ExporterInterface, EveryExporterIsOfTheOneGeometryType) {
  VELMDocument document(VELMUnit::Meter);
  const VELMGkGeometryExporter plain(nullptr);
  const VELMGkScaledGeometryExporter scaled(&document);
  // Compares addresses, so two separate type objects with equal names would not pass.
  EXPECT_EQ(&plain.GetType(), &scaled.GetType());
  EXPECT_STREQ(plain.GetType().GetName(), "Geometry");
}

TEST(ScaledExporter, ScalesNothingWithoutADocumentOrAKnownUnit) {
  // A factor of 0.001 would give (1, -0.02, 0.003), far enough from these values to show.
  const VELMPoint3D place(1000, -20, 3);
  VELMDocument unknownUnit;
  for (VELMDocument* document : {static_cast<VELMDocument*>(nullptr), &unknownUnit}) {
    VELMGkScaledGeometryExporter exporter(document);
    Triple point;
    ASSERT_EQ(
        exporter.GetCartesianPointData({&place, VELMGeometryExporter::VELMGeometryTypePoint, &exporter, ""}, point),
        kOk);
    EXPECT_TRUE(point.Is(place));
  }
}

}  // namespace
