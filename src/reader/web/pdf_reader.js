// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF reader: PDF.js's own viewer components (pages drawn with their text
// layer, so that words can be selected and found), driven by the page's tool
// bar. The page the reader was at is kept per document in this browser.

const frame = document.querySelector(".pdf");
const texts = frame ? frame.dataset : {};
const status = frame && frame.querySelector("[data-role=status]");
const say = (text) => {
  if (status) status.textContent = text || "";
};

async function open() {
  say(texts.textLoading);
  // The viewer components read the library from globalThis, so it goes there
  // before they are loaded.
  const pdfjsLib = await import("./pdfjs/pdf.min.mjs");
  globalThis.pdfjsLib = pdfjsLib;
  const viewerLib = await import("./pdfjs/pdf_viewer.mjs");
  pdfjsLib.GlobalWorkerOptions.workerSrc = new URL("./pdfjs/pdf.worker.min.mjs", import.meta.url).href;

  const container = document.getElementById("viewerContainer");
  const eventBus = new viewerLib.EventBus();
  const linkService = new viewerLib.PDFLinkService({ eventBus });
  const findController = new viewerLib.PDFFindController({ eventBus, linkService });
  const viewer = new viewerLib.PDFViewer({
    container,
    eventBus,
    linkService,
    findController,
    removePageBorders: false,
    // No scripts of the document run, and its links open nothing by themselves.
    enableScripting: false,
    annotationMode: pdfjsLib.AnnotationMode.ENABLE,
  });
  linkService.setViewer(viewer);

  let documentProxy;
  try {
    documentProxy = await pdfjsLib.getDocument({
      url: frame.dataset.file,
      isEvalSupported: false,
      // Ranges: a long book opens at its first pages, the rest follows.
      disableAutoFetch: false,
    }).promise;
  } catch (error) {
    say(texts.textFailed);
    return;
  }
  frame.classList.add("ready");
  frame.querySelector(".tools").hidden = false;
  viewer.setDocument(documentProxy);
  linkService.setDocument(documentProxy, null);

  const pageField = document.getElementById("page-number");
  const count = frame.querySelector("[data-role=count]");
  const key = frame.dataset.key;
  let stored = 0;
  try {
    stored = Number(localStorage.getItem(key)) || 0;
  } catch (e) {
    stored = 0; // storage may be switched off
  }

  eventBus.on("pagesinit", () => {
    viewer.currentScaleValue = container.clientWidth < 700 ? "page-width" : "auto";
    pageField.max = String(viewer.pagesCount);
    count.textContent = (texts.textOf || "%1").replace("%1", String(viewer.pagesCount));
    if (stored > 1 && stored <= viewer.pagesCount) viewer.currentPageNumber = stored;
    say("");
    frame.dataset.pages = String(viewer.pagesCount);
  });
  eventBus.on("pagechanging", (event) => {
    pageField.value = String(event.pageNumber);
    try {
      localStorage.setItem(key, String(event.pageNumber));
    } catch (e) {
      // nothing kept: the next visit starts at the first page
    }
  });
  eventBus.on("textlayerrendered", (event) => {
    frame.dataset.textPages = String(Number(frame.dataset.textPages || 0) + 1);
    frame.dataset.lastTextPage = String(event.pageNumber);
  });
  eventBus.on("updatefindmatchescount", (event) => {
    frame.dataset.matches = String(event.matchesCount.total);
  });
  eventBus.on("updatefindcontrolstate", (event) => {
    if (event.state === viewerLib.FindState.NOT_FOUND) say(texts.textNotFound);
    else say("");
    if (event.matchesCount) frame.dataset.matches = String(event.matchesCount.total);
  });

  const goTo = (number) => {
    const page = Math.min(Math.max(1, Math.round(number) || 1), viewer.pagesCount);
    viewer.currentPageNumber = page;
    pageField.value = String(page);
  };
  pageField.addEventListener("change", () => goTo(Number(pageField.value)));
  pageField.addEventListener("keydown", (event) => {
    if (event.key === "Enter") goTo(Number(pageField.value));
  });

  const searchField = document.getElementById("doc-search");
  const find = (again) => {
    const query = searchField.value.trim();
    if (!query) return;
    eventBus.dispatch("find", {
      source: searchField,
      type: again ? "again" : "",
      query,
      caseSensitive: false,
      entireWord: false,
      highlightAll: true,
      findPrevious: false,
      matchDiacritics: false,
    });
  };
  searchField.form.addEventListener("submit", (event) => {
    event.preventDefault();
    find(searchField.dataset.searched === searchField.value);
    searchField.dataset.searched = searchField.value;
  });

  frame.querySelector(".tools").addEventListener("click", (event) => {
    const button = event.target.closest("button[data-act]");
    if (!button) return;
    switch (button.dataset.act) {
      case "previous":
        goTo(viewer.currentPageNumber - 1);
        break;
      case "next":
        goTo(viewer.currentPageNumber + 1);
        break;
      case "zoom-in":
        viewer.increaseScale();
        break;
      case "zoom-out":
        viewer.decreaseScale();
        break;
    }
  });
  container.addEventListener("keydown", (event) => {
    if (event.target !== container) return;
    if (event.key === "Home") goTo(1);
    else if (event.key === "End") goTo(viewer.pagesCount);
    else return;
    event.preventDefault();
  });
}

if (frame) open();
