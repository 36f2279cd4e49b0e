// SPDX-License-Identifier: GPL-3.0-or-later
// Comfort only: every page works without this script.
//
// A listing's search field searches as one types: after a short pause the
// results below it are replaced by those the server builds for the text, and
// the address follows, so that Back and a reload show the same.

const field = document.getElementById("listing-search");
const results = document.getElementById("listing-results");
if (field && results && window.fetch && window.DOMParser) {
  const form = field.form;
  let timer = 0;
  let asked = 0;
  const replaceResults = async () => {
    const url = new URL(form.action, location.href);
    if (field.value.trim()) url.searchParams.set("q", field.value);
    const ticket = ++asked;
    let text;
    try {
      const answer = await fetch(url, { headers: { Accept: "text/html" } });
      if (!answer.ok) return;
      text = await answer.text();
    } catch (e) {
      return; // Enter still sends the form
    }
    // Only the newest answer counts.
    if (ticket !== asked) return;
    const fresh = new DOMParser().parseFromString(text, "text/html").getElementById("listing-results");
    const shown = document.getElementById("listing-results");
    if (!fresh || !shown) return;
    shown.replaceWith(document.adoptNode(fresh));
    history.replaceState(null, "", url);
  };
  field.addEventListener("input", () => {
    clearTimeout(timer);
    timer = setTimeout(replaceResults, 250);
  });
}
