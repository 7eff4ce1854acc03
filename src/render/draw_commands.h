// A viewport's draw lists turned into GPU draw input: the list of one technique and layer of the viewport prepared
// last, its orders (by mesh and line flag for batching, far to near for blending), frustum culling, and the instanced
// draw commands with one Instance per drawn copy; a thick line item is drawn as thickness x thickness copies shifted
// by whole pixels. Rendering thread only.
#pragma once

#include "records/draw_list_records.h"
#include "records/frame_records.h"

#include <vector>

namespace Quorvel::Renderer3D::Backend {

// Copies a line item is drawn with, per axis, at most: a wider line would ask for more instances than a frame can
// hold.
inline constexpr float kMaxInstancedLineThickness = 255.0f;

// The viewport's own list (sorting and culling change it in place); a missing technique or layer entry is added
// empty. A viewport that is gone or has no draw lists gives an empty list.
std::vector<RenderItem>& viewportPassItems(QvRenderTechnique technique, QvRenderLayer layer);
std::vector<RenderItem>& getShadedRenderItems();
std::vector<RenderItem>& getWireframeRenderItems();
std::vector<RenderItem>& getLimitRenderItems();
std::vector<RenderItem>& getCombinedOutlineRenderItems();
std::vector<RenderItem>& getGhostFrameRenderItems();
std::vector<RenderItem>& getOutlineRenderItems(QvRenderLayer layer);

// By (mesh index, line flag), so that the items of one command are adjacent whatever their flags.
void sortRenderItemsByMeshIndex(std::vector<RenderItem>& items);
// The given indices of items in the order sortRenderItemsByMeshIndex puts their items.
std::vector<std::size_t> meshOrder(const std::vector<RenderItem>& items, std::vector<std::size_t> indices);
// Far to near from the camera of the viewport prepared last.
void sortRenderItemsBackToFront(std::vector<RenderItem>& items);

// Appends the commands and instances of all items. Commands group by (mesh index, line flag), the first command of
// a pair takes every later instance of it; firstInstance counts from 0 in each call, so callers pass empty vectors
// and items sorted by mesh index.
void createDrawCommands(const std::vector<RenderItem>& items, std::vector<DrawCommand>& drawCommands,
                        std::vector<Instance>& instances);
// One unshifted instance per item of the layer, grouped by mesh index only.
void createDrawCommandsByRenderLayer(const std::vector<RenderItem>& items, std::vector<DrawCommand>& drawCommands,
                                     std::vector<Instance>& instances, QvRenderLayer layer);
// The thick-line copies of the items of the layer whose thickness is above 0, whatever their line flag.
void createLineDrawCommands(const std::vector<RenderItem>& items, std::vector<DrawCommand>& drawCommands,
                            std::vector<Instance>& instances, QvRenderLayer layer);

// Drops the shaded items of layer kInside whose bounds lie outside the camera frustum, keeping the order.
void frustumCulling();

// Files a polyline of the layer into the prepared frame, transparent when its alpha is below 1.
void addLine(const Line& line, QvRenderLayer layer);

} // namespace Quorvel::Renderer3D::Backend
