import QtQuick 2.0
import QtQuick.Controls 2.2
import QtQuick.Layouts 1.3
import Globe 1.0
import "flightscape/"

ApplicationWindow {
    id: myRectangle
    visible: true

    Flight3DView {
        id: flight3DView
        anchors.fill: parent
        visible: true
    }
}
