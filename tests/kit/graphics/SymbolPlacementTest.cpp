/*
 * Checks the decisions taken before a graphic is drawn: the ECEF point that a vertex and its
 * placement give, the symbol that is used, and whether a line or a footprint is drawn. A test with
 * a _data partner runs once per row and fetches the columns by name, so names and types must agree
 * in both functions. The functions of SymbolPlacement are called directly, with no view or window,
 * which is why a guiless main is enough.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "Globe/Graphic.h"
#include "Globe/Point.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/SimpleRenderer.h"
#include "Globe/Surface.h"
#include "PlateauSource.h"
#include "geometry/Geodesy.h"
#include "graphics/SymbolPlacement.h"

using namespace Globe;

// QTest carries column values through the meta-type system, so both enums must be declared before
// addColumn and QFETCH use them. The macro specialises a template and so stands outside the
// namespaces.
Q_DECLARE_METATYPE(Globe::SurfacePlacement)
Q_DECLARE_METATYPE(Globe::SimpleLineSymbolStyle)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Ground height for the placement rows. With z = 50 the three placements give three different
// heights, 50, 350 and 300, so mixing them up fails.
constexpr double kGroundM = 300.0;

} // namespace

/// Where a graphic's vertices are drawn and picked, and with which symbol.
class SymbolPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void heightFollowsThePlacement_data();
    void heightFollowsThePlacement();
    void positionsThatAreNoPlaceAreRefused_data();
    void positionsThatAreNoPlaceAreRefused();
    void theRendererSymbolStandsInForAMissingOne();
    void aLineIsDrawnWithAWidthAboveZero_data();
    void aLineIsDrawnWithAWidthAboveZero();
    void aFootprintIsDrawnWhenFiniteAndNotEmpty_data();
    void aFootprintIsDrawnWhenFiniteAndNotEmpty();
};

void SymbolPlacementTest::heightFollowsThePlacement_data()
{
    QTest::addColumn<SurfacePlacement>("placement");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expectedHeight");
    QTest::newRow("absolute") << SurfacePlacement::Absolute << 50.0 << 50.0;
    QTest::newRow("relative") << SurfacePlacement::Relative << 50.0 << kGroundM + 50.0;
    QTest::newRow("draped") << SurfacePlacement::Draped << 50.0 << kGroundM;
    // Relative with z taken as 0 gives 300 + 0. A NaN carried into the sum would make the height
    // NaN and fail the comparison.
    QTest::newRow("no z counts as 0") << SurfacePlacement::Relative << kNaN << kGroundM;
}

void SymbolPlacementTest::heightFollowsThePlacement()
{
    QFETCH(SurfacePlacement, placement);
    QFETCH(double, z);
    QFETCH(double, expectedHeight);
    Surface surface;
    PlateauSource plateau(kGroundM);
    surface.elevationSources()->append(&plateau);
    Vec3d ecef;
    QVERIFY(SymbolPlacement::place(Vertex{8.5, 47.4, z}, placement, &surface, &ecef));
    const Geodetic at = Geodesy::fromEcef(ecef);
    // The ECEF point is turned back into degrees and metres to compare it. 1e-9 degrees is about
    // 0.1 mm on the ground.
    QVERIFY(std::abs(at.longitude - 8.5) < 1e-9 && std::abs(at.latitude - 47.4) < 1e-9);
    QVERIFY2(std::abs(at.height - expectedHeight) < 1e-6, qPrintable(QString::number(at.height)));
    // The list holds the address of a local declared after the surface, and so destroyed before
    // it; taking it out here keeps the surface from ending with a dead pointer.
    surface.elevationSources()->removeAt(0);
}

void SymbolPlacementTest::positionsThatAreNoPlaceAreRefused_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("longitude not a number") << kNaN << 10.0;
    QTest::newRow("latitude not a number") << 10.0 << kNaN;
    QTest::newRow("infinite longitude") << std::numeric_limits<double>::infinity() << 10.0;
    QTest::newRow("past the north pole") << 10.0 << 90.5;
    QTest::newRow("past the south pole") << 10.0 << -91.0;
}

void SymbolPlacementTest::positionsThatAreNoPlaceAreRefused()
{
    QFETCH(double, x);
    QFETCH(double, y);
    Vec3d ecef;
    // The refusal must not depend on the placement. No surface is passed, so no ground height can
    // influence the answer.
    for (SurfacePlacement placement :
         {SurfacePlacement::Absolute, SurfacePlacement::Relative, SurfacePlacement::Draped}) {
        QVERIFY(!SymbolPlacement::place(Vertex{x, y, 10.0}, placement, nullptr, &ecef));
    }
    // The poles themselves are places.
    QVERIFY(SymbolPlacement::place(Vertex{10.0, 90.0, 0.0}, SurfacePlacement::Absolute, nullptr,
                                   &ecef));
}

void SymbolPlacementTest::theRendererSymbolStandsInForAMissingOne()
{
    // Declared first, so destroyed last: the renderer and graphics on the stack leave their parent
    // before it deletes the children that remain, the two heap symbols.
    QObject owner;
    auto *own = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 10, &owner);
    auto *fallback = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::blue, 10, &owner);
    const SimpleRenderer renderer(fallback, &owner);
    const Graphic withSymbol(Point(1.0, 2.0), own, &owner);
    const Graphic without(Point(1.0, 2.0), &owner);
    // The graphic's own symbol wins over the renderer's; the renderer's serves only where there is
    // none; with neither, the answer is null.
    QCOMPARE(SymbolPlacement::symbolOf(withSymbol, &renderer), own);
    QCOMPARE(SymbolPlacement::symbolOf(without, &renderer), fallback);
    QCOMPARE(SymbolPlacement::symbolOf(withSymbol, nullptr), own);
    QVERIFY(!SymbolPlacement::symbolOf(without, nullptr));
}

void SymbolPlacementTest::aLineIsDrawnWithAWidthAboveZero_data()
{
    QTest::addColumn<SimpleLineSymbolStyle>("style");
    QTest::addColumn<float>("width");
    QTest::addColumn<bool>("drawn");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("solid") << SimpleLineSymbolStyle::Solid << 2.0f << true;
    // The limit is zero, not one pixel: a width of 0.1 still counts as drawn.
    QTest::newRow("dashed, hairline") << SimpleLineSymbolStyle::Dash << 0.1f << true;
    QTest::newRow("null style") << SimpleLineSymbolStyle::Null << 2.0f << false;
    QTest::newRow("width 0") << SimpleLineSymbolStyle::Solid << 0.0f << false;
    QTest::newRow("width negative") << SimpleLineSymbolStyle::Solid << -2.0f << false;
    QTest::newRow("width not a number") << SimpleLineSymbolStyle::Solid << std::nanf("") << false;
    // Infinity would pass a plain "greater than 0" test, so this row needs a check for finiteness
    // as well.
    QTest::newRow("width infinite") << SimpleLineSymbolStyle::Solid << inf << false;
    QTest::newRow("width minus infinite") << SimpleLineSymbolStyle::Solid << -inf << false;
}

void SymbolPlacementTest::aLineIsDrawnWithAWidthAboveZero()
{
    QFETCH(SimpleLineSymbolStyle, style);
    QFETCH(float, width);
    QFETCH(bool, drawn);
    // The width passes through the constructor first, which turns a NaN, infinite or negative one
    // into 0, so those rows check constructor and drawsLine together.
    const SimpleLineSymbol line(style, Qt::blue, width);
    QCOMPARE(SymbolPlacement::drawsLine(line), drawn);
}

void SymbolPlacementTest::aFootprintIsDrawnWhenFiniteAndNotEmpty_data()
{
    QTest::addColumn<QRectF>("footprint");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("a marker") << QRectF(-10, -10, 20, 20) << true;
    QTest::newRow("no width") << QRectF(-10, -10, 0, 20) << false;
    QTest::newRow("negative height") << QRectF(-10, -10, 20, -20) << false;
    QTest::newRow("size not a number") << QRectF(0, 0, kNaN, kNaN) << false;
    QTest::newRow("infinite size") << QRectF(-10, -10, qInf(), 20) << false;
    // QRectF stores position and size apart, so this one still has a size of 20 x 20; the position
    // must be checked for finiteness too.
    QTest::newRow("infinite offset") << QRectF(-qInf(), -10, 20, 20) << false;
}

void SymbolPlacementTest::aFootprintIsDrawnWhenFiniteAndNotEmpty()
{
    QFETCH(QRectF, footprint);
    QFETCH(bool, drawn);
    QCOMPARE(SymbolPlacement::drawsFootprint(footprint), drawn);
}

QTEST_GUILESS_MAIN(SymbolPlacementTest)
#include "SymbolPlacementTest.moc"
