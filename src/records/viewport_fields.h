// The fields of a viewport's drawing settings, in the order the viewport's start state reads them. The connected
// camera, the layout node and the rectangle come from elsewhere.
#pragma once

#include "records/field_table.h"
#include "records/viewport.h"

namespace Quorvel::Fields::ViewportRows {

using V = QvViewportComponent;
using P = QvPropertyType;

// Pairs a property name with a member of QvViewportComponent and a value kind, one row per
// setting, in a compile-time tuple. The tuple's type is deduced from its rows, which may differ in
// type, so code walks it by unpacking rather than by a run-time index. Row order is independent of
// the struct's: drawAnimationShaded and drawAnimationOutline come last here but follow drawShaded
// there, so reordering the members leaves this table as it is, while moving a row changes what
// readers see. The compiler checks the member pointer but not the string, and a new member without
// a row still compiles.
inline constexpr std::tuple kViewport{
    field("lightingModel", &V::lightingModel).enumeration(),
    field("backgroundColor", &V::backgroundColor).color(),
    field("backgroundSky", &V::backgroundSky).color(),
    field("backgroundHorizon", &V::backgroundHorizon).color(),
    field("backgroundGround", &V::backgroundGround).color(),
    field("gridSubdivisions", &V::gridSubdivisions).integer(),
    field("gridChecker", &V::gridChecker).boolean(),
    field("drawShadows", &V::drawShadows).boolean(),
    field("drawSSAO", &V::drawSSAO).boolean(),
    field("drawShaded", &V::drawShaded).boolean(),
    field("drawDefaultMaterial", &V::drawDefaultMaterial).boolean(),
    field("smoothShading", &V::smoothShading).boolean(),
    field("lightFollowsCamera", &V::lightFollowsCamera).boolean(),
    field("lightSize", &V::lightSize).integer(),
    field("maxRayCountMillions", &V::maxRayCountMillions).plain(P::kScalar),
    field("denoiseImage", &V::denoiseImage).boolean(),
    field("denoiseIterations", &V::denoiseIterations).integer(),
    field("pbrRoughness", &V::pbrRoughness).plain(P::kScalar),
    field("pbrMetallic", &V::pbrMetallic).plain(P::kScalar),
    field("lightAmbientStrength", &V::lightAmbientStrength).plain(P::kScalar),
    field("lightSpecularStrength", &V::lightSpecularStrength).plain(P::kScalar),
    field("lightDiffuseStrength", &V::lightDiffuseStrength).plain(P::kScalar),
    field("exposure", &V::exposure).plain(P::kScalar),
    field("lightDirection", &V::lightDirection).plain(P::kScalar3),
    field("lightColor", &V::lightColor).color(),
    field("tonemap", &V::tonemap).enumeration(),
    field("environment", &V::environment).enumeration(),
    field("drawHCoM", &V::drawHCoM).boolean(),
    field("drawHCoMTrail", &V::drawHCoMTrail).boolean(),
    field("drawHCoMLinearMomentum", &V::drawHCoMLinearMomentum).boolean(),
    field("drawHCoMAngularMomentum", &V::drawHCoMAngularMomentum).boolean(),
    field("drawAnimationShaded", &V::drawAnimationShaded).boolean(),
    field("drawAnimationOutline", &V::drawAnimationOutline).boolean(),
};

} // namespace Quorvel::Fields::ViewportRows
