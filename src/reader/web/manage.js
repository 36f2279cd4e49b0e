// Comfort only on the owner's page: the activity follows the engine without
// a reload. The page itself works without this script.

const activity = document.getElementById("activity");
if (activity && window.fetch) {
  const refresh = async () => {
    try {
      const answer = await fetch(location.href, { headers: { Accept: "text/html" }, cache: "no-store" });
      if (!answer.ok) return;
      const fresh = new DOMParser().parseFromString(await answer.text(), "text/html").getElementById("activity");
      const shown = document.getElementById("activity");
      // Never under the person's hands: a focused button stays as it is.
      if (fresh && shown && !shown.contains(document.activeElement)) shown.replaceWith(document.adoptNode(fresh));
    } catch (e) {
      // the program stopped: the page stays as it was
    }
  };
  setInterval(refresh, 2000);
}
