// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The reader's texts in both UI languages, the desktop's own where it has
// the same text.
namespace vexalo::reader {

enum class Ui { en, ar };

struct Phrase {
  std::string_view en;
  std::string_view ar;
  std::string_view in(Ui ui) const { return ui == Ui::ar ? ar : en; }
};

// "%1" in a phrase replaced by `value`.
inline std::string fill(std::string_view phrase, std::string_view value) {
  std::string text(phrase);
  if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// "%1", "%2", … in a phrase replaced by the values, in order.
inline std::string fill(std::string_view phrase, std::initializer_list<std::string_view> values) {
  std::string text(phrase);
  int number = 1;
  for (const std::string_view value : values) {
    const std::string mark = "%" + std::to_string(number++);
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

inline std::string_view uiCode(Ui ui) { return ui == Ui::ar ? "ar" : "en"; }

namespace phrases {
inline constexpr Phrase tamrel{"Tamrel", "موسوعة Tamrel"};
inline constexpr Phrase tagline{
    "An electronic encyclopedia of selected material for introducing Islam and teaching it in "
    "different languages",
    "موسوعة إلكترونية لمواد مختارة للتعريف بالإسلام وتعليمه بلغات مختلفة"};
inline constexpr Phrase discoverIslam{"Discover Islam", "تعرف على الإسلام"};
inline constexpr Phrase learnYourReligion{"Learn your religion", "تعلم دينك"};
inline constexpr Phrase noLanguageYet{"No language completed yet", "لا توجد لغة مكتملة بعد"};
inline constexpr Phrase searchTheLibrary{"Search the library", "ابحث في المكتبة"};
inline constexpr Phrase search{"Search", "ابحث"};
inline constexpr Phrase searchInListing{"Search in %1", "ابحث في %1"};
inline constexpr Phrase otherUi{"عربي", "English"};
inline constexpr Phrase otherUiName{"العربية", "English"};
inline constexpr Phrase skipToContent{"Skip to the content", "انتقل إلى المحتوى"};
inline constexpr Phrase homePage{"Home Page", "الرئيسة"};
inline constexpr Phrase whereYouAre{"Where you are", "موقعك"};
inline constexpr Phrase contentsCount{"%1 contents", "%1 محتوى"};
inline constexpr Phrase oneContent{"1 content", "محتوى واحد"};
inline constexpr Phrase noResults{"No results", "لا توجد نتائج"};
inline constexpr Phrase noContentsYet{"No contents yet", "لا توجد محتويات بعد"};
inline constexpr Phrase previousPage{"Previous page", "الصفحة السابقة"};
inline constexpr Phrase nextPage{"Next page", "الصفحة التالية"};
inline constexpr Phrase pageOf{"Page %1", "الصفحة %1"};
inline constexpr Phrase pages{"Pages", "الصفحات"};
inline constexpr Phrase author{"Author", "المؤلف"};
inline constexpr Phrase type{"Type", "النوع"};
inline constexpr Phrase description{"Description", "الوصف"};
inline constexpr Phrase categories{"Categories", "التصنيفات"};
inline constexpr Phrase attachments{"Attachments", "المرفقات"};
inline constexpr Phrase materialInArabic{"Material in Arabic", "المادة باللغة العربية"};
inline constexpr Phrase materialInOriginal{"Content in original language", "المادة باللغة الأصلية"};
inline constexpr Phrase readBook{"Read Book", "قراءة الكتاب"};
inline constexpr Phrase download{"Download", "تحميل"};
inline constexpr Phrase openLink{"Open link", "فتح الرابط"};
inline constexpr Phrase notOnThisComputer{"This file is not on this computer.",
                                          "هذا الملف غير موجود على هذا الجهاز."};
inline constexpr Phrase share{"Share", "مشاركة"};
inline constexpr Phrase shareHint{"Use the QR code to easily share the message of Islam with others",
                                  "استخدم رمز الاستجابة السريعة لمشاركة رسالة الإسلام مع الآخرين بسهولة"};
inline constexpr Phrase qrCodeOf{"QR code of %1", "رمز الاستجابة السريعة للرابط %1"};
inline constexpr Phrase searchResults{"Search results", "نتائج البحث"};
inline constexpr Phrase nothingFound{"Nothing found", "لم يُعثر على شيء"};
inline constexpr Phrase moreResultsIn{"More results in %1", "مزيد من النتائج باللغة %1"};
inline constexpr Phrase typeToSearch{"Type a word of a title, an author or a description.",
                                     "اكتب كلمة من عنوان أو مؤلف أو وصف."};
inline constexpr Phrase pageNotFound{"This page is not in the library", "هذه الصفحة غير موجودة في المكتبة"};
inline constexpr Phrase pageNotFoundDetail{
    "The content or file may have been removed, or the address is mistyped.",
    "ربما أزيل المحتوى أو الملف، أو أن العنوان مكتوب خطأً."};
inline constexpr Phrase libraryUnreadable{"The library could not be read", "تعذّرت قراءة المكتبة"};
inline constexpr Phrase libraryUnreadableDetail{
    "Try again in a moment. The cause is written in log.txt on the computer that shares the "
    "library.",
    "أعد المحاولة بعد قليل. السبب مكتوب في الملف log.txt على الجهاز الذي يشارك المكتبة."};
inline constexpr Phrase tryAgain{"Try again", "أعد المحاولة"};
inline constexpr Phrase backHome{"Back to the home page", "العودة إلى الصفحة الرئيسة"};
// The PDF reader.
inline constexpr Phrase zoomIn{"Zoom in", "تكبير"};
inline constexpr Phrase zoomOut{"Zoom out", "تصغير"};
inline constexpr Phrase pageNumber{"Page number", "رقم الصفحة"};
inline constexpr Phrase ofPages{"of %1", "من %1"};
inline constexpr Phrase searchInDocument{"Search in document", "البحث في المستند"};
inline constexpr Phrase pdfNeedsScript{
    "Reading the document here needs JavaScript. You can download it instead.",
    "تحتاج قراءة المستند هنا إلى JavaScript. يمكنك تنزيله بدلاً من ذلك."};
inline constexpr Phrase loadingDocument{"Opening the document…", "جارٍ فتح المستند…"};
inline constexpr Phrase documentFailed{"This document cannot be opened: it is damaged or not a PDF",
                                       "لا يمكن فتح هذا المستند: إنه تالف أو ليس ملف PDF"};
inline constexpr Phrase documentNotFoundWord{"Not found in the document", "غير موجود في المستند"};
inline constexpr Phrase continueAtPage{"Continue at page %1", "المتابعة من الصفحة %1"};
inline constexpr Phrase backToContent{"Back to the content", "العودة إلى المحتوى"};
// The owner's pages.
inline constexpr Phrase manage{"Program content management", "إدارة محتوى البرنامج"};
inline constexpr Phrase welcome{"Welcome!", "مرحباً"};
inline constexpr Phrase fullVersion{"Full Version", "النسخة الكاملة"};
inline constexpr Phrase fullVersionText{
    "Download the full content of the site, which is approximately 900 GB in all languages and "
    "classifications",
    "تنزيل محتوى الموقع كاملا وهو ما يقارب 900 جيجا بايت بجميع اللغات"};
inline constexpr Phrase liteVersion{"Lite Version", "النسخة المخففة"};
inline constexpr Phrase liteVersionText{
    "Gives you the control to select and download specific languages Lite Version and specific "
    "classifications as needed (recommended)",
    "و هى من خلالها يمكن اختيار و تنزيل لغات محددة و تصنيفات محددة حسب الحاجة (ينصح بها)"};
inline constexpr Phrase currentActivities{"Current Activities", "الأنشطة الحالية"};
inline constexpr Phrase noActivities{"No Activities", "لا يوجد أنشطة"};
inline constexpr Phrase inQueue{"In queue Activities", "أنشطة قائمة الانتظار"};
inline constexpr Phrase languages{"Languages", "اللغات"};
inline constexpr Phrase muslim{"Muslim", "مسلم"};
inline constexpr Phrase nonMuslim{"Non-Muslim", "تعرف على الإسلام"};
inline constexpr Phrase downloadFor{"Download %1", "تنزيل %1"};
inline constexpr Phrase downloadButton{"Download", "التحميل"};
inline constexpr Phrase cancel{"Cancel", "إلغاء"};
inline constexpr Phrase pause{"Pause", "إيقاف مؤقت"};
inline constexpr Phrase resume{"Resume", "استئناف"};
inline constexpr Phrase paused{"Paused", "متوقف مؤقتًا"};
inline constexpr Phrase queued{"Queued", "في قائمة الانتظار"};
inline constexpr Phrase downloaded{"Downloaded", "نُزّلت"};
inline constexpr Phrase downloading{"Downloading", "جارٍ التنزيل"};
inline constexpr Phrase contentsStored{"%1 contents stored", "%1 محتوى مخزن"};
inline constexpr Phrase updateEvery{"Automatic content update every", "تحديث تلقائى للمحتوى كل"};
inline constexpr Phrase days{"days", "ايام"};
inline constexpr Phrase never{"Never", "أبدًا"};
inline constexpr Phrase save{"Save", "حفظ"};
inline constexpr Phrase stopProgram{"Stop the program", "إيقاف البرنامج"};
inline constexpr Phrase stopped{"The program has stopped. Start it again to read the library.",
                                "توقف البرنامج. شغّله مرة أخرى لقراءة المكتبة."};
inline constexpr Phrase readLibrary{"Read the library", "اقرأ المكتبة"};
inline constexpr Phrase ownerOnly{"Only the person at this computer can manage the library",
                                  "لا يدير المكتبة إلا من يستخدم هذا الجهاز"};
inline constexpr Phrase ownerOnlyDetail{
    "Open the library from the program on this computer: its icon, or the Start menu.",
    "افتح المكتبة من البرنامج على هذا الجهاز: من أيقونته أو من قائمة ابدأ."};
inline constexpr Phrase removeForMuslims{"Remove %1 for Muslims", "إزالة %1 للمسلمين"};
inline constexpr Phrase removeForNonMuslims{"Remove %1 for non-Muslims", "إزالة %1 لغير المسلمين"};
inline constexpr Phrase removeQuestion{"Remove %1 for Muslims?", "إزالة %1 للمسلمين؟"};
inline constexpr Phrase removeQuestionNonMuslims{"Remove %1 for non-Muslims?",
                                                 "إزالة %1 لغير المسلمين؟"};
inline constexpr Phrase removeFrees{
    "%1 will be freed on the disk. It can be downloaded again later.",
    "سيتم تحرير %1 على القرص. يمكن تنزيلها مرة أخرى لاحقًا."};
inline constexpr Phrase removeLater{"It can be downloaded again later.",
                                    "يمكن تنزيلها مرة أخرى لاحقًا."};
inline constexpr Phrase removeButton{"Remove", "إزالة"};
inline constexpr Phrase removing{"Removing %1 (%2): %3 of %4 folders",
                                 "جارٍ إزالة %1 (%2): %3 من %4 مجلد"};
inline constexpr Phrase removingWaits{"Removing %1 (%2)", "جارٍ إزالة %1 (%2)"};
inline constexpr Phrase muslims{"Muslims", "المسلمون"};
inline constexpr Phrase nonMuslims{"Non-Muslims", "غير المسلمين"};
inline constexpr Phrase isReady{"%1 (%2) is ready: %3 contents", "%1 (%2) جاهزة للقراءة: %3 محتوى"};
inline constexpr Phrase open{"Open", "فتح"};
inline constexpr Phrase dismiss{"Dismiss", "إخفاء"};
inline constexpr Phrase storage{"Storage", "التخزين"};
inline constexpr Phrase storageMeasuring{"Storage: Measuring…", "التخزين: جارٍ الحساب…"};
inline constexpr Phrase storageUsed{"Storage: %1 used", "التخزين: %1 مستخدمة"};
inline constexpr Phrase storageUsedFree{"Storage: %1 used, %2 free on the disk",
                                        "التخزين: %1 مستخدمة، %2 متاحة على القرص"};
inline constexpr Phrase storageOf{"%1 for %2: %3 contents, %4", "%1 لـ %2: %3 محتوى، %4"};
inline constexpr Phrase uiLanguage{"Language of the program", "لغة البرنامج"};
inline constexpr Phrase english{"English", "English"};
inline constexpr Phrase arabic{"العربية", "العربية"};
inline constexpr Phrase localNetwork{"The library on the local network", "المكتبة على الشبكة المحلية"};
inline constexpr Phrase shareOnNetwork{"Share this library on the local network",
                                       "شارك هذه المكتبة على الشبكة المحلية"};
inline constexpr Phrase stopSharing{"Stop sharing", "إيقاف المشاركة"};
inline constexpr Phrase sharedAt{
    "Other computers on this network can download from this library, and any phone or computer "
    "can read it in a browser, at:",
    "يمكن للحواسيب الأخرى على هذه الشبكة التنزيل من هذه المكتبة، ويمكن لأي هاتف أو حاسوب قراءتها "
    "في المتصفح، على العنوان:"};
inline constexpr Phrase noLocalNetwork{
    "No local network was found: other computers cannot reach this library. Programs on this "
    "computer reach it at:",
    "لم يُعثر على شبكة محلية: لا يمكن للحواسيب الأخرى الوصول إلى هذه المكتبة. تصل إليها البرامج على "
    "هذا الجهاز على العنوان:"};
inline constexpr Phrase notShared{"The library could not be shared: %1", "تعذرت مشاركة المكتبة: %1"};
// The program's icon on Windows.
inline constexpr Phrase programName{"Vexalo Desktop", "Vexalo Desktop"};
inline constexpr Phrase openLibrary{"Open the library", "افتح المكتبة"};
inline constexpr Phrase quit{"Quit", "إنهاء"};
}  // namespace phrases

}  // namespace vexalo::reader
