// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the listing of one language for one audience on the stack of `key`:
// from a language's card, and from the notice that a download is ready. Its
// title follows the UI language of the moment and stays. (Not a library: it
// reads the importing document's L10n, Navigators and ContentTypes.)
function openListing(key, language, learn) {
    Navigators.pushWidget(key, Qt.resolvedUrl("../../screens/ListingScreen.qml"), {
        title: learn ? L10n.text("Learn your religion", "تعلم دينك")
                     : L10n.text("Discover Islam", "تعرف على الإسلام"),
        sharePage: learn ? "muslims" : "discover-islam",
        language: language,
        audience: learn ? ContentTypes.Muslim : ContentTypes.NonMuslim,
        showArabic: false
    })
}
