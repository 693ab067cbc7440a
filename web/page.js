"use strict";
// The page's side of the game: the core (paddleball.wasm) holds every rule
// and handler; this script only turns the page's events into its calls and
// shows the pixels it hands over.
var Paddleball = (function () {
  const canvas = document.getElementById("Image1");
  // Transparent, so that the page shows until the first picture; kept in
  // memory, since every frame is put in whole pixels from the core's
  // (WebKitGTK's accelerated canvas took 165 us for each put, its memory
  // one 25 us).
  const context = canvas.getContext("2d", { willReadFrequently: true });
  const controls = ["Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8",
                    "Arrow1", "Arrow2", "Arrow3", "Arrow4"];
  const keyTakers = ["Image1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8"];
  let wake = null, ended = false, picture = null, dirty = [], frameAsked = false;
  const maxDirtyBoxes = 16;
  const union = (a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
  // The window's scale on this screen (1 where it fits whole), and device
  // pixels to each of the play area's logical ones at that scale.
  let fitScale = 1;
  const ratio = () => fitScale * (window.devicePixelRatio || 1);

  // The font the score is drawn in: the page's own.
  const textCanvas = document.createElement("canvas");
  const textContext = textCanvas.getContext("2d", { willReadFrequently: true });
  const fontAt = (scale) => (13 * scale) + "px sans-serif";
  function cell(text) {
    textContext.font = fontAt(1);
    const metrics = textContext.measureText(text);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent ?? 12), descent = Math.ceil(metrics.fontBoundingBoxDescent ?? 3);
    return { advance: Math.round(metrics.width), ascent, height: ascent + descent };
  }

  function showProblem(text) {
    const problem = document.getElementById("problem");
    problem.textContent = text;
    problem.hidden = false;
    document.getElementById("game").hidden = true;
  }

  // The virtual key code of a key press: a Latin letter by its letter, a
  // letter of another alphabet by the Latin letter in its place, Esc as 27.
  function virtualKey(event) {
    if (event.key === "Escape") return 27;
    if (/^[a-zA-Z0-9]$/.test(event.key)) return event.key.toUpperCase().charCodeAt(0);
    if (event.key.length === 1 && /\p{L}/u.test(event.key)) {
      const place = /^Key([A-Z])$/.exec(event.code);
      return place ? place[1].charCodeAt(0) : 0;
    }
    return 0;
  }

  // Scales the window, with what it says below it, to the largest size that
  // fits the viewport both ways, never past its own.
  function fit() {
    const game = document.getElementById("game"), stage = document.getElementById("stage");
    const width = game.offsetWidth, height = game.offsetHeight; // as laid out, before the scale
    const viewport = document.documentElement;
    const scale = Math.min(1, viewport.clientWidth / width, window.innerHeight / height);
    game.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
    stage.style.width = Math.floor(width * scale) + "px";
    stage.style.height = Math.floor(height * scale) + "px";
    placePad(Math.floor(width * scale), Math.floor(height * scale));
    if (scale !== fitScale) {
      fitScale = scale;
      if (Paddleball.ready && !ended) Module._paddleball_paint(); // drawn anew at the new ratio
    }
  }

  // The thumb's pad: where the main pointer is coarse (a touch screen) and the
  // viewport has room below or beside the window, a twin of each control,
  // large enough for a thumb, in the room left over: the window keeps its
  // scale. Where there is room for the four arrows alone, they alone. A tap
  // on a twin is one click of its control in the form, with its effect on
  // the focus; an arrow's hold repeats as a held key does. The pad is the
  // finger's alone: screen readers and the keyboard keep the form's controls.
  const pad = document.getElementById("pad");
  const coarsePointer = matchMedia("(pointer: coarse)");
  const padSizes = { whole: [328, 200], arrows: [208, 136] }, padMargin = 8; // as page.css lays the pad out
  const firstRepeatMs = 500, repeatMs = 1000 / 30;
  let repeat = null;

  // Where a pad of this size goes in the room below or beside the window,
  // centred there: null where it fits in neither.
  function padPlace([padWidth, padHeight], formWidth, formHeight) {
    const width = document.documentElement.clientWidth, height = window.innerHeight;
    const fits = (roomWidth, roomHeight) => roomWidth >= padWidth + 2 * padMargin && roomHeight >= padHeight + 2 * padMargin;
    if (fits(width, height - formHeight))
      return [(width - padWidth) / 2, formHeight + (height - formHeight - padHeight) / 2];
    if (fits(width - formWidth, height))
      return [formWidth + (width - formWidth - padWidth) / 2, (height - padHeight) / 2];
    return null;
  }

  function placePad(formWidth, formHeight) {
    const whole = padPlace(padSizes.whole, formWidth, formHeight);
    const place = whole || padPlace(padSizes.arrows, formWidth, formHeight);
    pad.hidden = ended || !coarsePointer.matches || !place;
    if (pad.hidden) {
      stopRepeat();
      return;
    }
    pad.classList.toggle("arrows-only", !whole);
    pad.style.left = Math.floor(place[0]) + "px";
    pad.style.top = Math.floor(place[1]) + "px";
  }

  function stopRepeat() {
    clearTimeout(repeat);
    repeat = null;
  }

  // One click of the arrow now, then again after 500 ms and 30 times a
  // second from then on, counted from the press so that late timers catch up.
  function pressArrow(index) {
    stopRepeat();
    const pressed = performance.now();
    let repeats = 0;
    const again = () => {
      if (ended) return;
      Module._paddleball_click(index);
      const next = pressed + firstRepeatMs + repeats++ * repeatMs;
      repeat = setTimeout(again, Math.max(0, next - performance.now()));
    };
    again();
  }

  // A push button's twin clicks once, when the finger that pressed it is
  // lifted on it, and the form's button takes the focus as a click gives it.
  function watchTwin(twin, control) {
    let pressedBy = null;
    twin.addEventListener("pointerdown", (event) => { if (!ended) pressedBy = event.pointerId; });
    twin.addEventListener("pointerup", (event) => {
      if (ended || event.pointerId !== pressedBy) return;
      pressedBy = null;
      control.focus({ preventScroll: true });
      control.click();
    });
    for (const end of ["pointercancel", "pointerleave"]) twin.addEventListener(end, () => { pressedBy = null; });
  }

  function watchArrow(arrow, index) {
    arrow.addEventListener("pointerdown", () => { if (!ended) pressArrow(index); });
    for (const end of ["pointerup", "pointercancel", "pointerleave"]) arrow.addEventListener(end, stopRepeat);
  }

  function watchPad() {
    for (const part of pad.querySelectorAll("[data-control]")) {
      part.addEventListener("pointerdown", (event) => {
        if (ended) return;
        event.preventDefault(); // the focus stays where it was, unless the press gives it
        // A finger is held to what it first touched; let go, so that the
        // twin knows when the finger leaves it.
        if (part.hasPointerCapture(event.pointerId)) part.releasePointerCapture(event.pointerId);
      });
      const id = part.dataset.control;
      if (id.startsWith("Arrow")) watchArrow(part, controls.indexOf(id));
      else watchTwin(part, document.getElementById(id));
    }
    pad.addEventListener("contextmenu", (event) => event.preventDefault());
    coarsePointer.addEventListener("change", fit);
  }

  // A new device pixel ratio (the page zoomed, the window taken to another
  // screen): the play area is drawn anew at it, and watched for the next.
  function watchPixelRatio() {
    matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)").addEventListener("change", () => {
      if (!ended) Module._paddleball_paint();
      watchPixelRatio();
    }, { once: true });
  }

  // Only Chromium tells a screen reader that the focused object's
  // description changed (see announce).
  const descriptionChangesAreTold = /\bChrom(e|ium)\//.test(navigator.userAgent);
  // A new element each time, since WebKitGTK reads the text of the one it
  // describes by only once.
  let description = document.getElementById("Image1Description");
  function describe() {
    const fresh = description.cloneNode(false);
    description.replaceWith(fresh);
    description = fresh;
    // Set in place, where Chromium and Firefox tell the change.
    description.textContent = UTF8ToString(Module._paddleball_describe());
  }

  function inSight() { Module._paddleball_sight(document.visibilityState === "visible" ? 1 : 0, 60); }

  return {
    wakeAt(ms) {
      clearTimeout(wake);
      if (!ended) wake = setTimeout(() => { wake = null; Module._paddleball_wake(); }, Math.max(0, ms - performance.now()));
    },
    cancelWake() { clearTimeout(wake); wake = null; },
    pixelRatio: ratio,
    // Puts the changed boxes of the picture (RGBA, in the core's memory) on
    // the canvas with the next animation frame, once a frame: each box by
    // itself, since the box round them all can be many times their size (the
    // ball far from the paddle), at a phone's ratio most of all.
    show(pixels, width, height, boxes, count) {
      if (!picture || picture.width !== width || picture.height !== height) {
        canvas.width = width;
        canvas.height = height;
        dirty = [];
      }
      picture = { pixels, width, height };
      for (let i = 0, at = boxes >> 2; i < count; ++i, at += 4) dirty.push(Module.HEAP32.slice(at, at + 4));
      if (dirty.length > maxDirtyBoxes) dirty = [dirty.reduce(union)]; // frames the page has not yet shown
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame(() => {
          frameAsked = false;
          // A view of the core's memory, made afresh: the memory may have grown.
          const view = new Uint8ClampedArray(Module.HEAPU8.buffer, picture.pixels, picture.width * picture.height * 4);
          const image = new ImageData(view, picture.width, picture.height);
          for (const [left, top, right, bottom] of dirty) context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
          dirty = [];
          Paddleball.firstFrameAt ??= performance.now(); // for make bench: page load to the first frame
        });
      }
    },
    // A screen reader speaks the focused object's new description: where
    // the engine tells it, while the play area has the focus, that change is
    // the message, and the notice stays quiet.
    announce(message) {
      if (!(descriptionChangesAreTold && document.activeElement === canvas))
        document.getElementById("ScoreNotice").textContent = message;
    },
    // Kept as it stands, focused or not, so that the focus finds it ready: a
    // change made as the focus comes would be spoken a second time.
    descriptionChanged: describe,
    end(status) {
      ended = true;
      clearTimeout(wake);
      for (const id of controls) document.getElementById(id).disabled = true;
      canvas.tabIndex = -1;
      const word = document.getElementById("ended");
      word.hidden = false;
      word.setAttribute("aria-label", word.textContent); // Firefox names no status by its text
      // Where a screen reader reads it, in place of a control that is gone;
      // once laid out, since WebKitGTK tells no focus of what it has not.
      requestAnimationFrame(() => word.focus());
      fit(); // with the word below the window
      document.title = "Form1 (ended)";
      Paddleball.status = status;
    },
    measureText(text, scale, width, height) {
      const c = cell(text);
      const w = Math.ceil(c.advance * scale), h = Math.ceil(c.height * scale);
      if (c.advance <= 0 || w <= 0 || h <= 0 || w > 32768 || h > 32768) return 0;
      Module.HEAP32[width >> 2] = w;
      Module.HEAP32[height >> 2] = h;
      return 1;
    },
    renderText(text, scale, coverage, width, height) {
      const c = cell(text);
      textCanvas.width = width;
      textCanvas.height = height;
      textContext.clearRect(0, 0, width, height);
      textContext.font = fontAt(scale);
      textContext.fillStyle = "#000";
      textContext.textBaseline = "alphabetic";
      textContext.fillText(text, 0, c.ascent * scale);
      const alpha = textContext.getImageData(0, 0, width, height).data, out = Module.HEAPU8;
      for (let i = 0, n = width * height; i < n; ++i) out[coverage + i] = alpha[4 * i + 3];
    },
    started() {
      Module._paddleball_start();
      controls.forEach((id, index) => {
        const control = document.getElementById(id);
        control.addEventListener("click", () => { if (!ended) Module._paddleball_click(index); });
        // Arrows leave the focus where it was, after a click or a tap.
        if (id.startsWith("Arrow")) control.addEventListener("mousedown", (event) => event.preventDefault());
      });
      for (const id of keyTakers)
        document.getElementById(id).addEventListener("keydown", (event) => {
          if (!ended) Module._paddleball_key(virtualKey(event)); // the key goes on to the page as usual
        });
      canvas.addEventListener("focus", () => { if (!description.textContent) describe(); });
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState !== "visible") stopRepeat();
        if (!ended) { inSight(); Module._paddleball_paint(); }
      });
      watchPad();
      watchPixelRatio();
      inSight();
      document.getElementById("game").hidden = false;
      fit();
      // Keyboard first, as on the desktop: once the page has loaded, since
      // a screen reader tells no focus that comes while a page loads.
      const begin = () => {
        document.getElementById("Button2").focus();
        Paddleball.ready = true;
      };
      if (document.readyState === "complete") begin();
      else window.addEventListener("load", () => setTimeout(begin), { once: true });
    },
    showProblem,
    fit,
  };
})();

var Module = {
  onRuntimeInitialized: () => Paddleball.started(),
  onAbort: (what) => Paddleball.showProblem("The game could not start: " + what),
};
// The page's files, kept for play offline, where the browser keeps them.
if ("serviceWorker" in navigator)
  navigator.serviceWorker.register("sw.js").catch(() => {}); // online play needs none

window.addEventListener("resize", Paddleball.fit);
// A long press opens no menu over the window.
document.getElementById("game").addEventListener("contextmenu", (event) => event.preventDefault());

if (typeof WebAssembly !== "object")
  Paddleball.showProblem("This game needs WebAssembly, which this browser cannot run.");
// A load that fails on the way (the .wasm not found, a fetch refused) may
// only reject a promise: before the game is ready, that is the page's end.
const failedLoad = (what) => { if (!Paddleball.ready) Paddleball.showProblem("The game could not be loaded: " + what); };
window.addEventListener("unhandledrejection", (event) => failedLoad(String(event.reason && event.reason.message || event.reason)));
window.addEventListener("error", (event) => failedLoad(event.message));
// The core's script, which the page loads at once beside this one: a load
// error is not the window's, so it is taken on its way to the script.
window.addEventListener("error", (event) => {
  if (event.target instanceof HTMLScriptElement) Paddleball.showProblem("The game could not be loaded.");
}, true);
