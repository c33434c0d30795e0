#pragma once

#include "Globe/GraphicsOverlay.h"
#include "Globe/ObjectListModel.h"

namespace Globe {

/// A view's overlays in drawing order (later ones on top).
class GraphicsOverlayListModel : public ObjectListModel
{
    Q_OBJECT

public:
    using ObjectListModel::ObjectListModel;

    GraphicsOverlay *at(int index) const { return static_cast<GraphicsOverlay *>(objectAt(index)); }
    void append(GraphicsOverlay *overlay) { appendObject(overlay); }
    void insert(int index, GraphicsOverlay *overlay) { insertObject(index, overlay); }
};

} // namespace Globe
