#pragma once

#include <QObject>

namespace Globe {

/// How a graphic is drawn. Every property change emits `changed`, so graphics drawn with
/// the symbol are redrawn.
class Symbol : public QObject
{
    Q_OBJECT

public:
    enum class Kind { SimpleMarker, PictureMarker, Text, SimpleLine, Model };

    Kind kind() const { return m_kind; }

signals:
    void changed();

protected:
    Symbol(Kind kind, QObject *parent);

private:
    Kind m_kind;
};

} // namespace Globe
