import QtQuick
import Vexalo

SectionRouter {
    sectionPage: Component {
        HomeScreen {}
    }
}
