// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The reader's texts in both UI languages, the desktop's own where it has
// the same text.
namespace vexalo::reader {

// Keeps the reader's interface texts as English and Arabic pairs and turns them into finished
// strings. One macro list holds each pair under a key, and the end of the header expands that list
// into constants in the namespace phrases. A page picks a constant, asks it for the text in the
// wanted Ui, and passes that text to fill when it has numbered marks such as "%1". Nothing here
// changes at run time: the constants are views of literals, and fill works on a copy of its own.
// The value of Ui is passed in by each caller, not remembered here.
enum class Ui { en, ar };

// Holds two views and owns no characters. The constants below point at string literals, which live
// as long as the program; a Phrase built from a temporary std::string would be left pointing at
// freed memory.
struct Phrase {
  // The name tells which interface shows the text, not the language the text is written in:
  // otherUi has "عربي" here and "English" in the Arabic slot, since each interface names the other
  // one. The order of the two fields matters too, because the constants are initialised by
  // position, and both have the same type, so a swap would compile without a warning.
  std::string_view en;
  // Should carry the same numbered marks as the English text, because a caller passes the same
  // values for either language. The marks may stand in another order within the sentence, as they
  // are found by number and not by position.
  std::string_view ar;
  // Returns a view, so nothing is copied. Whatever is not Ui::ar gets English: a third value added
  // to Ui would compile and show English here, and uiCode would answer "en" for it in the same
  // way.
  std::string_view in(Ui ui) const { return ui == Ui::ar ? ar : en; }
};

// "%1" in a phrase replaced by `value`.
inline std::string fill(std::string_view phrase, std::string_view value) {
  // The phrase is a read-only view, so the replacement needs a string of its own; the constant
  // stays as it was for the next caller. Plurals are not handled: contentsCount filled with "1"
  // reads "1 contents", which is why oneContent is an entry by itself.
  std::string text(phrase);
  // Replaces the first "%1" only; the 2 is the length of that mark. With "Page %1" and "3" the
  // mark is found at index 5 and the result is "Page 3". A phrase without the mark comes back
  // unchanged and the value is dropped, while an empty value simply removes the mark.
  if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// "%1", "%2", … in a phrase replaced by the values, in order.
inline std::string fill(std::string_view phrase, std::initializer_list<std::string_view> values) {
  // One copy is carried through the whole loop, so each value is put into the text left by the one
  // before it. With an empty list the phrase is returned as it stands.
  std::string text(phrase);
  // Counting starts at 1 to match the marks in the phrases, which have no "%0".
  int number = 1;
  // For isReady in English with the values "French", "Muslims" and "120", the three rounds turn
  // "%1 (%2) is ready: %3 contents" into "French (Muslims) is ready: 120 contents". If there are
  // fewer values than marks, the remaining marks stay visible in the result.
  for (const std::string_view value : values) {
    // The number moves on with every value, whether or not its mark is found, so a phrase that
    // leaves out "%2" still gets its third value at "%3".
    const std::string mark = "%" + std::to_string(number++);
    // A missing mark is no error: its value is skipped and the loop goes on. Only the first
    // occurrence is replaced, so a phrase that needs the same value twice has to give it two
    // numbers and the caller has to pass it twice.
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

// The codes are the same as the language parts of the page addresses "/en/read/" and "/ar/read/",
// so changing one of them means looking at those addresses too. The views point at literals and
// may be kept for any length of time.
inline std::string_view uiCode(Ui ui) { return ui == Ui::ar ? "ar" : "en"; }

// Every text of the pages, by key: the key names the constant C++ uses
// (phrases::searchTheLibrary) and the text a template asks for
// ({{t.searchTheLibrary}}).
#define VEXALO_READER_PHRASES(X) \
  X(tamrel, "Tamrel", "موسوعة Tamrel") \
  X(tagline, "An electronic encyclopedia of selected material for introducing Islam and teaching it in " \
    "different languages", \
    "موسوعة إلكترونية لمواد مختارة للتعريف بالإسلام وتعليمه بلغات مختلفة") \
  X(discoverIslam, "Discover Islam", "تعرف على الإسلام") \
  X(learnYourReligion, "Learn your religion", "تعلم دينك") \
  X(noLanguageYet, "No language completed yet", "لا توجد لغة مكتملة بعد") \
  X(searchTheLibrary, "Search the library", "ابحث في المكتبة") \
  X(search, "Search", "ابحث") \
  X(searchInListing, "Search in %1", "ابحث في %1") \
  X(otherUi, "عربي", "English") \
  X(otherUiName, "العربية", "English") \
  X(skipToContent, "Skip to the content", "انتقل إلى المحتوى") \
  X(homePage, "Home Page", "الرئيسة") \
  X(whereYouAre, "Where you are", "موقعك") \
  X(contentsCount, "%1 contents", "%1 محتوى") \
  X(oneContent, "1 content", "محتوى واحد") \
  X(noResults, "No results", "لا توجد نتائج") \
  X(noContentsYet, "No contents yet", "لا توجد محتويات بعد") \
  X(previousPage, "Previous page", "الصفحة السابقة") \
  X(nextPage, "Next page", "الصفحة التالية") \
  X(pageOf, "Page %1", "الصفحة %1") \
  X(pages, "Pages", "الصفحات") \
  X(author, "Author", "المؤلف") \
  X(type, "Type", "النوع") \
  X(typeBook, "Book", "كتاب") \
  X(typeArticle, "Article", "مقالة") \
  X(typeAudio, "Audio", "صوتية") \
  X(typeVideo, "Video", "مرئية") \
  X(typeApp, "App", "تطبيق") \
  X(description, "Description", "الوصف") \
  X(categories, "Categories", "التصنيفات") \
  X(attachments, "Attachments", "المرفقات") \
  X(materialInArabic, "Material in Arabic", "المادة باللغة العربية") \
  X(materialInOriginal, "Content in original language", "المادة باللغة الأصلية") \
  X(readBook, "Read Book", "قراءة الكتاب") \
  X(download, "Download", "تحميل") \
  X(openLink, "Open link", "فتح الرابط") \
  X(notOnThisComputer, "This file is not on this computer.", \
    "هذا الملف غير موجود على هذا الجهاز.") \
  X(share, "Share", "مشاركة") \
  X(shareHint, "Use the QR code to easily share the message of Islam with others", \
    "استخدم رمز الاستجابة السريعة لمشاركة رسالة الإسلام مع الآخرين بسهولة") \
  X(qrCodeOf, "QR code of %1", "رمز الاستجابة السريعة للرابط %1") \
  X(searchResults, "Search results", "نتائج البحث") \
  X(nothingFound, "Nothing found", "لم يُعثر على شيء") \
  X(moreResultsIn, "More results in %1", "مزيد من النتائج باللغة %1") \
  X(typeToSearch, "Type a word of a title, an author or a description.", \
    "اكتب كلمة من عنوان أو مؤلف أو وصف.") \
  X(pageNotFound, "This page is not in the library", "هذه الصفحة غير موجودة في المكتبة") \
  X(pageNotFoundDetail, "The content or file may have been removed, or the address is mistyped.", \
    "ربما أزيل المحتوى أو الملف، أو أن العنوان مكتوب خطأً.") \
  X(libraryUnreadable, "The library could not be read", "تعذّرت قراءة المكتبة") \
  X(libraryUnreadableDetail, "Try again in a moment. The cause is written in log.txt on the computer that shares the " \
    "library.", \
    "أعد المحاولة بعد قليل. السبب مكتوب في الملف log.txt على الجهاز الذي يشارك المكتبة.") \
  X(tryAgain, "Try again", "أعد المحاولة") \
  X(backHome, "Back to the home page", "العودة إلى الصفحة الرئيسة") \
  /* The program's licence and the parts it carries from others. */ \
  X(aboutProgram, "About this program", "عن هذا البرنامج") \
  X(licence, "Licence", "الرخصة") \
  X(copyrightOf, "Copyright %1 The %2 developers", "حقوق النشر %1 لمطوري %2") \
  X(noWarranty, "This program comes with ABSOLUTELY NO WARRANTY. It is free software: you may share and " \
    "change it under the terms of the GNU General Public License, version 3 or (at your option) any " \
    "later version (%1).", \
    "يأتي هذا البرنامج دون أي ضمان على الإطلاق. وهو برنامج حر: لك أن تنشره وتعدّله بموجب رخصة جنو " \
    "العمومية العامة، الإصدار 3 أو (باختيارك) أي إصدار لاحق (%1).") \
  X(licenceTextHere, "The licence's text", "نص الرخصة") \
  X(licenceTextElsewhere, "It is also in COPYING with the program's source, and the notices and licences of " \
    "the parts below are installed with the program.", \
    "وهو أيضًا في الملف COPYING مع مصدر البرنامج، وإشعارات الأجزاء أدناه ورخصها مثبّتة مع البرنامج.") \
  X(partsFromOthers, "Parts from others", "أجزاء من آخرين") \
  /* The PDF reader. */ \
  X(zoomIn, "Zoom in", "تكبير") \
  X(zoomOut, "Zoom out", "تصغير") \
  X(pageNumber, "Page number", "رقم الصفحة") \
  X(ofPages, "of %1", "من %1") \
  X(searchInDocument, "Search in document", "البحث في المستند") \
  X(pdfNeedsScript, "Reading the document here needs JavaScript. You can download it instead.", \
    "تحتاج قراءة المستند هنا إلى JavaScript. يمكنك تنزيله بدلاً من ذلك.") \
  X(loadingDocument, "Opening the document…", "جارٍ فتح المستند…") \
  X(documentFailed, "This document cannot be opened: it is damaged or not a PDF", \
    "لا يمكن فتح هذا المستند: إنه تالف أو ليس ملف PDF") \
  X(documentNotFoundWord, "Not found in the document", "غير موجود في المستند") \
  X(continueAtPage, "Continue at page %1", "المتابعة من الصفحة %1") \
  X(backToContent, "Back to the content", "العودة إلى المحتوى") \
  /* The owner's pages. */ \
  X(manage, "Program content management", "إدارة محتوى البرنامج") \
  X(welcome, "Welcome!", "مرحباً") \
  X(fullVersion, "Full Version", "النسخة الكاملة") \
  X(fullVersionText, "Download the full content of the site, which is approximately 900 GB in all languages and " \
    "classifications", \
    "تنزيل محتوى الموقع كاملا وهو ما يقارب 900 جيجا بايت بجميع اللغات") \
  X(liteVersion, "Lite Version", "النسخة المخففة") \
  X(liteVersionText, "Gives you the control to select and download specific languages Lite Version and specific " \
    "classifications as needed (recommended)", \
    "و هى من خلالها يمكن اختيار و تنزيل لغات محددة و تصنيفات محددة حسب الحاجة (ينصح بها)") \
  X(currentActivities, "Current Activities", "الأنشطة الحالية") \
  X(noActivities, "No Activities", "لا يوجد أنشطة") \
  X(inQueue, "In queue Activities", "أنشطة قائمة الانتظار") \
  X(languages, "Languages", "اللغات") \
  X(muslim, "Muslim", "مسلم") \
  X(nonMuslim, "Non-Muslim", "تعرف على الإسلام") \
  X(downloadFor, "Download %1", "تنزيل %1") \
  X(downloadButton, "Download", "التحميل") \
  X(cancel, "Cancel", "إلغاء") \
  X(pause, "Pause", "إيقاف مؤقت") \
  X(resume, "Resume", "استئناف") \
  X(paused, "Paused", "متوقف مؤقتًا") \
  X(queued, "Queued", "في قائمة الانتظار") \
  X(downloaded, "Downloaded", "نُزّلت") \
  X(downloading, "Downloading", "جارٍ التنزيل") \
  X(contentsStored, "%1 contents stored", "%1 محتوى مخزن") \
  X(updateEvery, "Automatic content update every", "تحديث تلقائى للمحتوى كل") \
  X(days, "days", "ايام") \
  X(never, "Never", "أبدًا") \
  X(save, "Save", "حفظ") \
  X(stopProgram, "Stop the program", "إيقاف البرنامج") \
  X(stopped, "The program has stopped. Start it again to read the library.", \
    "توقف البرنامج. شغّله مرة أخرى لقراءة المكتبة.") \
  X(readLibrary, "Read the library", "اقرأ المكتبة") \
  X(ownerOnly, "Only the person at this computer can manage the library", \
    "لا يدير المكتبة إلا من يستخدم هذا الجهاز") \
  X(ownerOnlyDetail, "Open the library from the program on this computer: its icon, or the Start menu.", \
    "افتح المكتبة من البرنامج على هذا الجهاز: من أيقونته أو من قائمة ابدأ.") \
  X(removeForMuslims, "Remove %1 for Muslims", "إزالة %1 للمسلمين") \
  X(removeForNonMuslims, "Remove %1 for non-Muslims", "إزالة %1 لغير المسلمين") \
  X(removeQuestion, "Remove %1 for Muslims?", "إزالة %1 للمسلمين؟") \
  X(removeQuestionNonMuslims, "Remove %1 for non-Muslims?", \
    "إزالة %1 لغير المسلمين؟") \
  X(removeFrees, "%1 will be freed on the disk. It can be downloaded again later.", \
    "سيتم تحرير %1 على القرص. يمكن تنزيلها مرة أخرى لاحقًا.") \
  X(removeLater, "It can be downloaded again later.", \
    "يمكن تنزيلها مرة أخرى لاحقًا.") \
  X(removeButton, "Remove", "إزالة") \
  X(removing, "Removing %1 (%2): %3 of %4 folders", \
    "جارٍ إزالة %1 (%2): %3 من %4 مجلد") \
  X(removingWaits, "Removing %1 (%2)", "جارٍ إزالة %1 (%2)") \
  X(muslims, "Muslims", "المسلمون") \
  X(nonMuslims, "Non-Muslims", "غير المسلمين") \
  X(isReady, "%1 (%2) is ready: %3 contents", "%1 (%2) جاهزة للقراءة: %3 محتوى") \
  X(open, "Open", "فتح") \
  X(dismiss, "Dismiss", "إخفاء") \
  X(storage, "Storage", "التخزين") \
  X(storageMeasuring, "Storage: Measuring…", "التخزين: جارٍ الحساب…") \
  X(storageUsed, "Storage: %1 used", "التخزين: %1 مستخدمة") \
  X(storageUsedFree, "Storage: %1 used, %2 free on the disk", \
    "التخزين: %1 مستخدمة، %2 متاحة على القرص") \
  X(storageOf, "%1 for %2: %3 contents, %4", "%1 لـ %2: %3 محتوى، %4") \
  X(uiLanguage, "Language of the program", "لغة البرنامج") \
  X(english, "English", "English") \
  X(arabic, "العربية", "العربية") \
  X(localNetwork, "The library on the local network", "المكتبة على الشبكة المحلية") \
  X(shareOnNetwork, "Share this library on the local network", \
    "شارك هذه المكتبة على الشبكة المحلية") \
  X(stopSharing, "Stop sharing", "إيقاف المشاركة") \
  X(sharedAt, "Other computers on this network can download from this library, and any phone or computer " \
    "can read it in a browser, at:", \
    "يمكن للحواسيب الأخرى على هذه الشبكة التنزيل من هذه المكتبة، ويمكن لأي هاتف أو حاسوب قراءتها " \
    "في المتصفح، على العنوان:") \
  X(noLocalNetwork, "No local network was found: other computers cannot reach this library. Programs on this " \
    "computer reach it at:", \
    "لم يُعثر على شبكة محلية: لا يمكن للحواسيب الأخرى الوصول إلى هذه المكتبة. تصل إليها البرامج على " \
    "هذا الجهاز على العنوان:") \
  X(notShared, "The library could not be shared: %1", "تعذرت مشاركة المكتبة: %1") \
  /* The program's icon on Windows. */ \
  X(programName, "Vexalo Desktop", "Vexalo Desktop") \
  X(openLibrary, "Open the library", "افتح المكتبة") \
  X(quit, "Quit", "إنهاء")

namespace phrases {
// Turns one entry into one definition: the entry days becomes inline constexpr Phrase days{"days",
// "ايام"};. The semicolon is part of this macro because the entries have none. Being inline, a
// constant is a single object shared by all source files that include the header, without link
// errors. A key must be a valid C++ identifier and appear once in the list; a duplicate stops the
// build as a redefinition.
#define VEXALO_READER_PHRASE_CONSTANT(key, english, arabic) inline constexpr Phrase key{english, arabic};
// The list joins into one long line through its backslashes, so every entry but the last needs
// one, and remarks between entries must use the block form: a line comment would swallow all that
// follows it. Adjacent literals are joined by the language, so a long text can be split over
// several lines, with a comma only between the two languages. The list macro itself stays defined
// after this header, so an including file can expand the same entries with a macro of its own.
VEXALO_READER_PHRASES(VEXALO_READER_PHRASE_CONSTANT)
#undef VEXALO_READER_PHRASE_CONSTANT
}  // namespace phrases

}  // namespace vexalo::reader
