import QtQuick 2.0
import QtQuick.Layouts 1.2
import QtQuick.Controls 2.2
import SkyvaneDronesoftware 1.0

Rectangle {
    id: myRectangle
    height: 800

    readonly property FontLoader font_korvexBlack: FontLoader {
        source: "./Resources/Fonts/Korvex-Black.otf"
        name: "Korvex-Black"
    }
    readonly property FontLoader font_korvexBold: FontLoader {
        source: "./Resources/Fonts/Korvex-Bold.otf"
        name: "Korvex-Bold"
    }
    readonly property FontLoader font_korvexCondensedBlack: FontLoader {
        source: "./Resources/Fonts/KorvexCondensed-Black.otf"
        name: "KorvexCondensed-Black"
    }
    readonly property FontLoader font_korvexCondensedBold: FontLoader {
        source: "./Resources/Fonts/KorvexCondensed-Bold.otf"
        name: "KorvexCondensed-Bold"
    }
    readonly property FontLoader font_korvexCondensedLight: FontLoader {
        source: "./Resources/Fonts/KorvexCondensed-Light.otf"
        name: "KorvexCondensed-Light"
    }
    readonly property FontLoader font_korvexCondensedMedium: FontLoader {
        source: "./Resources/Fonts/KorvexCondensed-Medium.otf"
        name: "KorvexCondensed-Medium"
    }
    readonly property FontLoader font_korvexCondensedRegular: FontLoader {
        source: "./Resources/Fonts/KorvexCondensed-Regular.otf"
        name: "KorvexCondensed-Regular"
    }
    readonly property FontLoader font_korvexRegular: FontLoader {
        source: "./Resources/Fonts/Korvex-Light.otf"
        name: "Korvex-Light"
    }
    readonly property FontLoader font_korvexMedium: FontLoader {
        source: "./Resources/Fonts/Korvex-Medium.otf"
        name: "Korvex-Medium"
    }

    SceneView {
        id: view
        width: parent.width
        y: parent.height * 0.02
        height: parent.height * 0.98
    }

    SkyvaneDronesoftware {
        id: droneSoftware
        sceneView: view
    }

    WaypointSimulator {
        id: droneSoftwareSimulator
        Component.onCompleted: droneSoftwareSimulator.setWorld(droneSoftware)
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 50
        width: 500
        height: 80
        color: "black"
        radius: 10

        Text {
            id: maxVerText_Text
            x: 40
            y: 20
            font.family: font_korvexMedium.name
            font.pointSize: 8
            color: "gray"
            text: "MAX SPEED VERT."
        }

        Text {
            id: maxVerText_Value
            x: 40
            y: 32
            font.family: font_korvexMedium.name
            font.pointSize: 15
            color: "white"
            text: droneSoftware.verSpeedMaxString
        }

        Text {
            id: maxHorText_Text
            x: 160
            y: 20
            font.family: font_korvexMedium.name
            font.pointSize: 8
            color: "gray"
            text: "MAX SPEED HORI."
        }

        Text {
            id: maxHorText_Value
            x: 160
            y: 32
            font.family: font_korvexMedium.name
            font.pointSize: 15
            color: "white"
            text: droneSoftware.horSpeedMaxString
        }

        Text {
            id: id_Text
            x: 270
            y: 20
            font.family: font_korvexMedium.name
            font.pointSize: 8
            color: "gray"
            text: "AIRFRAME ID"
        }

        Text {
            id: id_Value
            x: 270
            y: 32
            font.family: font_korvexMedium.name
            font.pointSize: 15
            color: "white"
            text: droneSoftware.sysAutoStartString
        }

        Text {
            id: time_Text
            x: 370
            y: 20
            font.family: font_korvexMedium.name
            font.pointSize: 8
            color: "gray"
            text: "SIMULATION TIME [S]"
        }

        Text {
            id: time_Value
            x: 370
            y: 32
            font.family: font_korvexMedium.name
            font.pointSize: 15
            color: "white"
            text: droneSoftwareSimulator.simTimeString
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 300
        height: parent.height
        color: "black"

        Text {
            id: simText
            x: 15
            y: 65
            font.family: font_korvexBold.name
            font.pointSize: 10
            color: "white"
            text: "SIMULATION"
        }

        Rectangle {
            width: parent.width - 50
            height: 120
            anchors.horizontalCenter: parent.horizontalCenter
            y: 85
            color: "#1a1a1a"
            radius: 5

            Button {
                id: simulateButt
                objectName: "simulateButton"
                y: 15
                width: 200
                height: 40
                anchors.horizontalCenter: parent.horizontalCenter
                text: "START SIMULATION"
                font.family: font_korvexMedium.name
                background: Rectangle {
                    radius: 5
                    color: "#00a2FF"
                }
                onClicked: droneSoftware.simulate()
            }

            Button {
                id: resSim
                objectName: "resetSimButton"
                y: 65
                width: 200
                height: 40
                anchors.horizontalCenter: parent.horizontalCenter
                text: "RESET"
                font.family: font_korvexMedium.name
                background: Rectangle {
                    radius: 5
                    color: "gray"
                }
                onClicked: {
                    console.log("Reset button clicked. QML.")
                    droneSoftwareSimulator.resetSimulation()
                }
            }
        }
    }
}
