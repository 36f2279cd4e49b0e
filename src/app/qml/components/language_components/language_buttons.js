// SPDX-License-Identifier: GPL-3.0-or-later
.pragma library

// Which listing buttons a language's card offers on a section page: the
// Learn button outside "Discover Islam" when the language's Muslim download
// has started, the Discover button outside "Learn your religion" when its
// non-Muslim download has.

function offersLearn(section, language) {
    return section !== "discover-islam" && Number(language.muslim) === 1
}

function offersDiscover(section, language) {
    return section !== "learn-islam" && Number(language.non_muslim) === 1
}

// A card without buttons shows nothing.
function showsCard(section, language) {
    return offersLearn(section, language) || offersDiscover(section, language)
}
