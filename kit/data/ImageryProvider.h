#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace Globe {

/// A source of imagery for the whole globe as one equirectangular picture: x runs east from
/// longitude -180, y south from latitude 90. Loading is asynchronous and starts with `load`;
/// `loaded` follows once on the provider's thread, whether the picture could be read or not.
/// `state` and `image` may be asked from any thread.
class ImageryProvider : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Loading, Ready, Failed };

    using QObject::QObject;

    virtual void load() = 0;
    virtual State state() const = 0;
    /// Null until the state is Ready.
    virtual QImage image() const = 0;
    /// The credit line for the imagery.
    virtual QString attribution() const = 0;

signals:
    void loaded();
};

} // namespace Globe
