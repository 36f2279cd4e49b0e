// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Vexalo

// Who makes the encyclopedia and where to find them. The About text is
// Arabic in both interface languages.
PictureBackgroundPage {
    id: screen

    readonly property string aboutText: "\n"
        + "تعد هذه الموسوعة بوابة سهلة يمكن من خلالها الدعوة إلى الله بأكثر من (١٠٠) لغة، "
        + "بمحتوى منتقى بعناية، لبيان حقيقة الإسلام وتعليم المسلمين ما يحتاجون إليه لممارسة دينهم."
        + "\n\n"
        + "وهذه الموسوعة جزء من شراكة بين الجمعيتين القائمتين عليها: "
        + AppResources.firstMakerName + " و" + AppResources.secondMakerName + "."
        + "\n\n"
        + "ندعوكم إلى زيارة الرابط التالي للاطلاع على قائمة مواقع الجمعيتين وخدماتهما"
        + " : \n" + AppResources.makersSitesAddress

    backgroundSource: "qrc:/assets/images/kaaba.jpg"
    title: L10n.text("About Us", "نبذة عنا")

    // The fill items share whatever height the window has beyond the cards,
    // spreading the cards evenly down the page.
    Item {
        Layout.fillHeight: true
    }

    TextCard {
        objectName: "aboutUsCard"
        Layout.topMargin: 30
        Layout.bottomMargin: 30
        heading: L10n.text("About us", "من نحن")
        text: screen.aboutText
        textFont: AppTheme.current.typography.bodyLarge
    }

    Item {
        Layout.fillHeight: true
    }

    TextCard {
        objectName: "contactUsCard"
        Layout.topMargin: 30
        Layout.bottomMargin: 30
        heading: L10n.text("Contact us", "اتصل بنا")
        text: screen.aboutText
        textFont: AppTheme.current.typography.bodyLarge
    }

    Item {
        Layout.fillHeight: true
    }

    Item {
        Layout.preferredHeight: 80
    }
}
