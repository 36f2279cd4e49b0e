import QtQuick
import Vexalo

// The section's own stack; it opens on the section page.
SectionNavigator {
    key: Navigators.learnIslamNavigator
    initialItem: SectionPage {
        heading: L10n.text("Learn about your religion", "تعلم دينك")
    }
}
