#pragma once

#include "Globe/ElevationSource.h"
#include "Globe/ObjectListModel.h"

namespace Globe {

/// A surface's elevation sources; the first that answers for a place gives its height.
class ElevationSourceListModel : public ObjectListModel
{
    Q_OBJECT

public:
    using ObjectListModel::ObjectListModel;

    ElevationSource *at(int index) const { return static_cast<ElevationSource *>(objectAt(index)); }
    void append(ElevationSource *source) { appendObject(source); }
    void insert(int index, ElevationSource *source) { insertObject(index, source); }
};

} // namespace Globe
