// The AI chat conversation. The application calls the global functions below; the page asks the
// application to copy, report or open an address through window.Android. Every text from the
// service or the user is inserted as text, never as markup.
(function () {
  "use strict";
  var conversation = document.getElementById("conversation");
  var current = null; // { turn, question, answer, textNode } of the latest question
  var urlPattern = /https?:\/\/[^\s<>"'，。！？）】]+/g;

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

  function answerParts(answer) {
    var text = document.createElement("div");
    text.className = "text";
    var node = document.createTextNode("");
    text.appendChild(node);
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
    return node;
  }

  // Web addresses in a finished answer become links that the application opens.
  function linkify(answer) {
    var text = answer.querySelector(".text");
    var whole = text.textContent;
    if (!urlPattern.test(whole)) return;
    urlPattern.lastIndex = 0;
    while (text.firstChild) text.removeChild(text.firstChild);
    var last = 0, m;
    while ((m = urlPattern.exec(whole)) !== null) {
      text.appendChild(document.createTextNode(whole.slice(last, m.index)));
      var a = document.createElement("a");
      a.textContent = m[0];
      a.dataset.href = m[0];
      a.addEventListener("click", function (e) { e.preventDefault(); android("openUrl", this.dataset.href); });
      text.appendChild(a);
      last = m.index + m[0].length;
    }
    text.appendChild(document.createTextNode(whole.slice(last)));
    return text;
  }

  function appendStored(turn, type, id, message) {
    var b = makeBubble(type === 1 ? "question" : "answer");
    b.dataset.id = String(id);
    if (type === 1) {
      b.textContent = message;
    } else {
      answerParts(b).appendData(message);
      b.classList.add("done");
      linkify(b);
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
    var node = answerParts(a);
    turn.appendChild(a);
    current = { turn: turn, question: q, answer: a, textNode: node };
    scrollToEnd();
  };

  window.receiveMessage = function (text) {
    if (!current) window.sendMessage("");
    if (!current.textNode.isConnected) {
      current.textNode = document.createTextNode("");
      current.answer.querySelector(".text").appendChild(current.textNode);
    }
    current.textNode.appendData(text);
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
      linkify(turn.answer);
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
      if (!item || typeof item.message !== "string") return;
      if (item.type === 1 || turn === null || item.id !== lastId) turn = makeTurn();
      appendStored(turn, item.type, item.id, item.message);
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
