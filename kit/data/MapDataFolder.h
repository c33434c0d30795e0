#pragma once

#include <QString>

namespace Globe {

/// Where the offline map data (imagery, places, base elevation) is read from: the folder set
/// at build time, or the one the environment variable GLOBE_MAP_DATA_DIR names.
class MapDataFolder
{
public:
    static QString path();
    /// The file at `relativePath` inside the folder; empty when the folder or file is missing,
    /// which is logged once per folder.
    static QString file(const QString &relativePath);
};

} // namespace Globe
