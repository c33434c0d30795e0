#include "view/ViewReadAhead.h"

#include <QThreadPool>

#include <mutex>

#include "data/SharedMapData.h"
#include "graphics/SymbolImages.h"

namespace Globe {

namespace ViewReadAhead {

void start()
{
    SharedMapData::readBaseElevationAhead();
    static std::once_flag fontsStarted;
    std::call_once(fontsStarted,
                   [] { QThreadPool::globalInstance()->start(&SymbolImages::prepareFonts); });
}

} // namespace ViewReadAhead

} // namespace Globe
