// The AI chat conversation. The application calls the global functions below; the page asks the
// application to copy, report or open an address through window.Android. A question is inserted
// as text; an answer as the HTML the application renders from its Markdown, kept to a fixed set
// of elements and attributes (see cleanTree).
(function () {
  "use strict";
  var conversation = document.getElementById("conversation");
  var current = null; // { turn, question, answer, parts } of the latest question

  function android(name, arg) {
    if (window.Android && typeof window.Android[name] === "function") window.Android[name](String(arg));
  }

  function scrollToEnd() {
    window.scrollTo(0, document.body.scrollHeight);
  }

  function hideWelcome() {
    var w = document.getElementById("welcome");
    if (w) w.style.display = "none";
  }

  function makeBubble(kind) {
    var b = document.createElement("div");
    b.className = "bubble " + kind;
    return b;
  }

  function makeTurn() {
    var turn = document.createElement("section");
    turn.className = "turn";
    conversation.appendChild(turn);
    return turn;
  }

  // Answers come as HTML that the application renders from their Markdown out of a fixed set of
  // elements. The page takes no more than that set: the HTML is parsed inert (a template runs
  // no script and loads nothing), and any element or attribute outside the set goes before the
  // answer is shown. Links carry their address in data-href and open through the application.
  var allowed = {
    P: [], BR: [], H1: [], H2: [], H3: [], H4: [], H5: [], H6: [], HR: [], BLOCKQUOTE: [],
    UL: [], OL: ["start"], LI: [], PRE: [], CODE: [], EM: [], STRONG: [], DEL: [], A: ["data-href"],
    TABLE: [], THEAD: [], TBODY: [], TR: [], TH: ["align"], TD: ["align"]
  };
  var attributeValue = {
    start: /^[0-9]{1,9}$/,
    align: /^(left|center|right)$/,
    "data-href": /^https?:\/\/[^\s]+$/i
  };

  function cleanTree(root) {
    var elements = root.querySelectorAll("*");
    for (var i = 0; i < elements.length; i++) {
      var e = elements[i];
      var names = allowed[e.tagName];
      if (!names) {
        e.remove();
        continue;
      }
      for (var j = e.attributes.length - 1; j >= 0; j--) {
        var name = e.attributes[j].name;
        if (names.indexOf(name) < 0 || !attributeValue[name].test(e.attributes[j].value)) e.removeAttribute(name);
      }
    }
  }

  var inert = document.createElement("template");
  function fragment(html) {
    inert.innerHTML = html;
    var content = inert.content;
    cleanTree(content);
    inert = document.createElement("template");
    return content;
  }

  function answerParts(answer) {
    var text = document.createElement("div");
    text.className = "text";
    var settled = document.createElement("div");
    settled.className = "settled";
    var open = document.createElement("div");
    open.className = "open";
    text.appendChild(settled);
    text.appendChild(open);
    var note = document.createElement("div");
    note.className = "note";
    var actions = document.createElement("div");
    actions.className = "actions";
    var copy = document.createElement("button");
    copy.type = "button";
    copy.className = "copy";
    copy.textContent = "复制";
    copy.addEventListener("click", function () { android("copyMessage", answer.dataset.id); });
    var report = document.createElement("button");
    report.type = "button";
    report.className = "report";
    report.textContent = "举报";
    report.addEventListener("click", function () { android("reportMessage", answer.dataset.id); });
    actions.appendChild(copy);
    actions.appendChild(report);
    answer.appendChild(text);
    answer.appendChild(note);
    answer.appendChild(actions);
    return { settled: settled, open: open };
  }

  // A click on a link of an answer asks the application to open its address.
  conversation.addEventListener("click", function (e) {
    var a = e.target && e.target.closest ? e.target.closest("a") : null;
    if (!a) return;
    e.preventDefault();
    if (a.dataset.href && attributeValue["data-href"].test(a.dataset.href)) android("openUrl", a.dataset.href);
  });

  function appendStored(turn, type, id, item) {
    var b = makeBubble(type === 1 ? "question" : "answer");
    b.dataset.id = String(id);
    if (type === 1) {
      b.textContent = item.message;
    } else {
      answerParts(b).settled.appendChild(fragment(item.html));
      b.classList.add("done");
    }
    turn.appendChild(b);
    return b;
  }

  window.sendMessage = function (text) {
    hideWelcome();
    var turn = makeTurn();
    var q = makeBubble("question");
    q.textContent = text;
    turn.appendChild(q);
    var a = makeBubble("answer");
    a.classList.add("pending");
    var parts = answerParts(a);
    turn.appendChild(a);
    current = { turn: turn, question: q, answer: a, parts: parts };
    scrollToEnd();
  };

  // The answer so far: newly settled blocks are added, the open end is shown anew.
  window.receiveMessage = function (settledHtml, openHtml) {
    if (!current) window.sendMessage("");
    if (settledHtml) current.parts.settled.appendChild(fragment(String(settledHtml)));
    current.parts.open.replaceChildren(fragment(String(openHtml || "")));
    scrollToEnd();
  };

  window.handleReceiveComplete = function (info) {
    if (!current) return;
    var id = info && info.id !== undefined ? String(info.id) : "";
    var turn = current;
    turn.question.dataset.id = id;
    turn.answer.dataset.id = id;
    turn.answer.classList.remove("pending");
    turn.answer.classList.add("done");
    // The answer's last text normally follows the end by a moment.
    setTimeout(function () {
      if (turn.answer.querySelector(".text").textContent.length === 0 && !turn.answer.classList.contains("error")) {
        turn.answer.classList.add("failed");
        turn.answer.querySelector(".note").textContent = "未能获取回答，请稍后重试";
      }
      scrollToEnd();
    }, 300);
  };

  window.handleReceiveError = function () {
    if (!current) return;
    current.answer.classList.add("error");
    current.answer.querySelector(".note").textContent = "回答出错";
  };

  window.loadRecord = function (items) {
    if (!Array.isArray(items)) return;
    window.clearHistory();
    var turn = null, lastId = null;
    items.forEach(function (item) {
      if (!item || typeof (item.type === 1 ? item.message : item.html) !== "string") return;
      if (item.type === 1 || turn === null || item.id !== lastId) turn = makeTurn();
      appendStored(turn, item.type, item.id, item);
      lastId = item.id;
    });
    if (items.length) hideWelcome();
    scrollToEnd();
  };

  window.clearHistory = function () {
    current = null;
    var sections = conversation.querySelectorAll("section.turn");
    for (var i = 0; i < sections.length; i++) sections[i].remove();
    var w = document.getElementById("welcome");
    if (w) w.style.display = "";
  };
})();
