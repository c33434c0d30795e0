#pragma once

#include "Globe/Graphic.h"
#include "Globe/ObjectListModel.h"

namespace Globe {

/// An overlay's graphics in drawing order (later ones on top).
class GraphicListModel : public ObjectListModel
{
    Q_OBJECT

public:
    using ObjectListModel::ObjectListModel;

    Graphic *at(int index) const { return static_cast<Graphic *>(objectAt(index)); }
    void append(Graphic *graphic) { appendObject(graphic); }
    void insert(int index, Graphic *graphic) { insertObject(index, graphic); }
};

} // namespace Globe
