// SPDX-License-Identifier: GPL-3.0-or-later
// Comfort only on the owner's page: what changes by itself (the activity,
// the ready notices, the languages' states, the disk use) follows the
// program without a reload. The page itself works without this script.

const live = () => Array.from(document.querySelectorAll("[data-live][id]"));
if (live().length && window.fetch) {
  const refresh = async () => {
    try {
      const answer = await fetch(location.href, { headers: { Accept: "text/html" }, cache: "no-store" });
      if (!answer.ok) return;
      const fresh = new DOMParser().parseFromString(await answer.text(), "text/html");
      for (const shown of live()) {
        const replacement = fresh.getElementById(shown.id);
        // Never under the person's hands: a part holding the focus stays as
        // it is until the focus leaves it.
        if (!replacement || shown.contains(document.activeElement)) continue;
        // The part's children change, not the part: a screen reader speaks
        // what changed inside a live region it already knows.
        // (The children are listed before they move: the list is live.)
        if (replacement.innerHTML !== shown.innerHTML)
          shown.replaceChildren(...Array.from(replacement.childNodes).map((node) => document.adoptNode(node)));
      }
    } catch (e) {
      // the program stopped: the page stays as it was
    }
  };
  setInterval(refresh, 2000);
}
