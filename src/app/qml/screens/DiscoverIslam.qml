import QtQuick
import Vexalo

// The section's own stack; it opens on the section page.
SectionNavigator {
    key: Navigators.discoverIslamNavigator
    initialItem: SectionPage {
        heading: L10n.text("Discover Islam", "تعرف على الإسلام")
    }
}
