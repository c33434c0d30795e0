/*
 * Starts two reads early: base elevation through SharedMapData, and symbol fonts on a global pool
 * thread.
 */
#include "view/ViewReadAhead.h"

#include <QThreadPool>

#include "data/SharedMapData.h"
#include "graphics/SymbolImages.h"

namespace Globe {

namespace ViewReadAhead {

void start()
{
    SharedMapData::readBaseElevationAhead();
    QThreadPool::globalInstance()->start(&SymbolImages::prepareFonts);
}

} // namespace ViewReadAhead

} // namespace Globe
