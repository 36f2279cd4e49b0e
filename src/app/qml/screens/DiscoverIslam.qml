import QtQuick
import Vexalo

// The section's own stack; it opens on the section page.
SectionNavigator {
    key: Navigators.discoverIslamNavigator
    router: DiscoverIslamRouter {}
}
