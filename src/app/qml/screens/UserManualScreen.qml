// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Vexalo

// How to use the program, in the interface's language.
PictureBackgroundPage {
    id: screen

    // Kept character for character as the manual was issued, its spacing,
    // numbering and the right-to-left mark after the Arabic "4-" included:
    // the Arabic manual has no item 6.
    readonly property string englishManual:
        "1-Access the settings, through which you can choose the language to be downloaded to the device and choose a Muslim and non-Muslim classification \n\n"
        + "2-When the language or classification is selected, the program starts downloading the materials and they appear in the in queue activities pane \n\n"
        + "3-It takes about a minute to start downloading files, preferably by clicking on the refresh sign at the top left of the page to refresh the page \n\n"
        + "4 -Upon the completion of the download, the selected materials and classifications will appear in the home page. If the selection is for the Muslim classification, the selected languages and materials will appear in (Learn about your Religion) and if the non-Muslim classification is selected, the selected languages and materials will appear in (Discover Islam) \n\n"
        + "5 -After the completion of the download, you can browse the selected languages and materials without the need for the internet \n\n"
        + "6-It is recommended to make an automatic update of the content every two weeks to receive every new content on the site (updating requires internet connection) \n\n"
        + "7-The application interface is supported in Arabic and English \n\n"
        + "8-The materials can be displayed in the interface of the same languages that have been selected or in the Arabic interface "
    readonly property string arabicManual:
        "1- الدخول على الإعدادات ومن خلالها يمكن اختيار اللغة المراد تحميلها على الجهاز واختيار تصنيف مسلم وغير مسلم \n\n"
        + "2- عند اختيار اللغة أو التصنيف يبدأ البرنامج في تحميل المواد وهي تظهر في جزء in queue activities \n\n"
        + "3- يستغرق البدء في التحميل حوالى دقيقة للبدء في سحب الملفات وتحميلها وفضل الضغط على علامة التحديث في أعلى الصفحة يسار \n\n"
        + "4-\u200F عند الانتهاء من التحميل سوف تظهر المواد والتصنيفات المختارة في الرئيسية وأيضا إذا كان الاختيار لتصنيف المسلم فسوف تظهر اللغات المختارة والمواد في (تعليم دينك) وإن كان اختيار تصنيف غير المسلم فسوف تظهر اللغات المختارة والمواد في (تعرف على الإسلام) \n\n"
        + "5- بعد الانتهاء من التحميل يمكن تصفح اللغات المختارة والمواد بدون الحاجة إلى الإنترنت \n\n"
        + "7- واجهة الموقع مدعومة باللغة العربية والإنجليزية \n\n"
        + "8 - يمكن عرض المواد بواجهة اللغات نفسها التي تم اختيارها أو بالواجهة العربية"

    backgroundSource: "qrc:/assets/images/madinah.png"
    title: L10n.text("User Manual", "دليل المستخدم")

    Item {
        Layout.preferredHeight: 50
    }

    TextCard {
        objectName: "manualCard"
        text: L10n.text(screen.englishManual, screen.arabicManual)
        textFont: AppTheme.current.typography.body
    }

    // At least 80 pixels below the card; more when the window is taller than
    // the manual, which keeps the card at the top.
    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 80
        Layout.preferredHeight: 80
    }
}
