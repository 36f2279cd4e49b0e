// SPDX-License-Identifier: GPL-3.0-or-later
// What axe-core finds serious or critical on the page a tab shows: one line
// per rule broken, with where. The tab must let the test's script in
// (setBypassCSP) before its page is loaded.

export async function seriousViolations(tab, axeSource) {
  await tab.addScriptTag({ path: axeSource });
  return tab.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ["violations"] });
    return results.violations
      .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  });
}
