// Today's leaderboard from /api/board, refreshed every few seconds without reloading the page.
// Every value goes into the page as text (textContent), never as markup.
"use strict";

const kRefreshMs = 10000;
let remainSeconds = null;

function formatNumber(value) {
  return Number(value).toLocaleString("en-US");
}

function formatTimeLeft(seconds) {
  const s = Math.max(0, Math.floor(seconds));
  const two = (n) => String(n).padStart(2, "0");
  return two(Math.floor(s / 3600)) + ":" + two(Math.floor(s / 60) % 60) + ":" + two(s % 60);
}

function cell(row, text) {
  const td = document.createElement("td");
  td.textContent = text;
  row.appendChild(td);
}

function render(board) {
  const rows = document.getElementById("rows");
  const fresh = document.createDocumentFragment();
  for (const entry of board.rows) {
    const tr = document.createElement("tr");
    cell(tr, String(entry.rank));
    cell(tr, entry.name);
    cell(tr, formatNumber(entry.score));
    cell(tr, formatNumber(entry.prize));
    fresh.appendChild(tr);
  }
  rows.replaceChildren(fresh);
  document.getElementById("empty").hidden = board.rows.length > 0;
  document.getElementById("pool").textContent = formatNumber(board.pool);
  remainSeconds = board.remainTime;
  document.getElementById("time-left").textContent = formatTimeLeft(remainSeconds);
}

async function refresh() {
  const status = document.getElementById("status");
  try {
    const reply = await fetch("/api/board", { cache: "no-store" });
    if (!reply.ok) throw new Error("status " + reply.status);
    render(await reply.json());
    status.textContent = "Updated " + new Date().toLocaleTimeString("en-GB");
    status.dataset.state = "ok";
    status.dataset.refreshes = String(Number(status.dataset.refreshes || 0) + 1);
  } catch (error) {
    status.textContent = "The board could not be loaded; trying again.";
    status.dataset.state = "error";
  }
}

function tick() {
  if (remainSeconds === null) return;
  remainSeconds -= 1;
  document.getElementById("time-left").textContent = formatTimeLeft(remainSeconds);
  if (remainSeconds <= 0) {
    remainSeconds = null;
    refresh();
  }
}

refresh();
setInterval(refresh, kRefreshMs);
setInterval(tick, 1000);
