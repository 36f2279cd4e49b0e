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

    // A file's path reads left to right in an Arabic sentence too, its
    // leading slash included.
    function pathText(path) {
        return "\u200E" + path + "\u200E"
    }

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

    // The program's licence: its copyright, that it has no warranty, the
    // licence's name and where its text is.
    TextCard {
        objectName: "licenceCard"
        Layout.topMargin: 30
        Layout.bottomMargin: 30
        heading: L10n.text("Licence", "الرخصة")
        text: [
            L10n.compose("%1 %2", ["Vexalo Desktop", Licences.version]) + "\n"
                + (L10n.isEnglish ? Licences.copyright
                                  : L10n.compose("حقوق النشر %1 لمطوري %2",
                                                 [Licences.copyrightYears, "Vexalo Desktop"])),
            L10n.compose(L10n.text(
                "This program comes with ABSOLUTELY NO WARRANTY. It is free software: you may share and "
                + "change it under the terms of the GNU General Public License, version 3 or (at your "
                + "option) any later version (%1).",
                "يأتي هذا البرنامج دون أي ضمان على الإطلاق. وهو برنامج حر: لك أن تنشره وتعدّله بموجب "
                + "رخصة جنو العمومية العامة، الإصدار 3 أو (باختيارك) أي إصدار لاحق (%1)."),
                [Licences.licenceName]),
            L10n.compose(L10n.text(
                "The licence's text is in %1 and in COPYING with the program's source; the notices and "
                + "licences of the parts below are in %2.",
                "نص الرخصة في %1 وفي الملف COPYING مع مصدر البرنامج، وإشعارات الأجزاء أدناه ورخصها في %2."),
                [screen.pathText(Licences.gplText), screen.pathText(Licences.notices)]),
        ].join("\n\n")
        textFont: AppTheme.current.typography.body
    }

    Item {
        Layout.fillHeight: true
    }

    // What the program carries from others, each with its licence, its
    // copyright and any notice its licence asks for (Qt's under the LGPL).
    TextCard {
        objectName: "thirdPartyCard"
        Layout.topMargin: 30
        Layout.bottomMargin: 30
        heading: L10n.text("Parts from others", "أجزاء من آخرين")
        text: Licences.parts.map(part => {
            const notice = L10n.text(part.noticeEnglish, part.noticeArabic)
            return notice !== ""
                ? L10n.compose("%1 (%2)\n%3\n%4", [part.name, part.licence, part.copyright, notice])
                : L10n.compose("%1 (%2)\n%3", [part.name, part.licence, part.copyright])
        }).join("\n\n")
        textFont: AppTheme.current.typography.body
    }

    Item {
        Layout.fillHeight: true
    }

    Item {
        Layout.preferredHeight: 80
    }
}
