#!/usr/bin/python3
"""The fairness run of `luckburrow-par --json --fairness N` as one self-contained HTML page: its
figures and tests in tables, and three plots drawn with matplotlib and embedded as PNG images (the
win sizes, the return converging on the exact figure within its band, the stop frequencies of each
reel).

    fairness_page.py REPORT.json PAGE.html
"""

import base64
import html
import io
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402 (the back end is chosen first)
import matplotlib.ticker  # noqa: E402

STYLE = """
body { font-family: sans-serif; margin: 2em auto; max-width: 980px; color: #222; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 1.6em; }
table { border-collapse: collapse; margin: 0.6em 0; }
td, th { border-bottom: 1px solid #ddd; padding: 0.25em 0.8em; text-align: right; }
th { background: #f3f3f3; } td.name, th.name { text-align: left; }
.pass { color: #17692f; } .fail { color: #b00020; font-weight: bold; }
figure { margin: 1em 0; } img { max-width: 100%; }
figcaption { color: #555; font-size: 0.9em; }
"""


def percent(value, digits=4):
    return f"{100 * value:.{digits}f} %"


def verdict(passed, yes="pass", no="FAIL"):
    return f'<span class="{"pass" if passed else "fail"}">{yes if passed else no}</span>'


def image(figure):
    data = io.BytesIO()
    figure.savefig(data, format="png", dpi=100, bbox_inches="tight")
    plt.close(figure)
    return base64.b64encode(data.getvalue()).decode("ascii")


def win_sizes_plot(fairness):
    sizes = fairness["win_sizes"]
    figure, axes = plt.subplots(figsize=(8, 3.6))
    names = [size["size"] for size in sizes]
    shares = [100 * size["share"] for size in sizes]
    bars = axes.bar(names, shares, color="#3a6ea5")
    axes.set_yscale("log")
    axes.yaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(lambda value, _: f"{value:g} %"))
    axes.set_ylabel("share of paid spins")
    axes.set_xlabel("win of a paid spin with its features, in total bets")
    for bar, share in zip(bars, shares):
        if share > 0:
            axes.annotate(f"{share:.3g} %", (bar.get_x() + bar.get_width() / 2, share),
                          ha="center", va="bottom", fontsize=8)
    axes.set_title("Win sizes")
    return image(figure)


def convergence_plot(fairness):
    curve = fairness["convergence"]
    exact = fairness["return"]["exact"]
    spins = [point["spins"] for point in curve]
    figure, axes = plt.subplots(figsize=(8, 3.8))
    axes.fill_between(spins, [100 * p["band_low"] for p in curve],
                      [100 * p["band_high"] for p in curve], color="#c8d9ee",
                      label="99 % band around the exact return")
    axes.axhline(100 * exact, color="#1b3d66", linewidth=1, label=f"exact {100 * exact:.4f} %")
    axes.plot(spins, [100 * p["rtp"] for p in curve], color="#d1495b", linewidth=1.2,
              label="simulated return")
    axes.set_xscale("log")
    axes.set_xlabel("paid spins")
    axes.set_ylabel("return to player (%)")
    low = min(100 * p["band_low"] for p in curve[len(curve) // 10:] or curve)
    high = max(100 * p["band_high"] for p in curve[len(curve) // 10:] or curve)
    margin = (high - low) * 0.6 + 0.5
    axes.set_ylim(low - margin, high + margin)
    axes.legend(loc="upper right", fontsize=8)
    axes.set_title("The return converging on the exact figure")
    return image(figure)


def stop_frequencies_plot(fairness):
    reels = fairness["reels"]
    figure, all_axes = plt.subplots(len(reels), 1, figsize=(8, 1.8 * len(reels)), sharex=False)
    drawn = fairness["spins_drawn"]
    for axes, reel in zip(all_axes, reels):
        counts = reel["counts"]
        expected = drawn / len(counts) if counts else 0
        # Bars stand on the expected count, up or down by each stop's deviation from it.
        axes.bar(range(len(counts)), [c / expected - 1 if expected else 0 for c in counts],
                 bottom=1, color="#5b8c5a", width=0.8)
        axes.axhline(1, color="#333", linewidth=0.8)
        if expected:
            # Where one stop's count falls 99 times in 100 (normal approximation).
            spread = 2.5758 * (expected * (1 - 1 / len(counts))) ** 0.5 / expected
            axes.axhspan(1 - spread, 1 + spread, color="#e6e1c5", zorder=0)
            deviation = max(abs(c / expected - 1) for c in counts)
            room = max(spread, deviation) * 1.6 + 1e-6
            axes.set_ylim(1 - room, 1 + room)
        chi = reel["chi_square"]
        axes.set_ylabel(f"reel {reel['reel']}", fontsize=9)
        axes.set_title(f"chi-square {chi['statistic']:.1f}, p = {chi['p_value']:.3f}",
                       fontsize=8, loc="right")
        axes.tick_params(labelsize=7)
    all_axes[-1].set_xlabel("stop (count ÷ expected count; shaded: 99 % range of one stop)")
    figure.suptitle("Stop frequencies per reel", y=1.0)
    figure.tight_layout()
    return image(figure)


def tests_table(fairness):
    rows = []
    for reel in fairness["reels"]:
        for name, key, extra in (
                ("stop frequencies (chi-square)", "chi_square",
                 lambda t: f"{t['statistic']:.2f}, {t['degrees_of_freedom']:.0f} df"),
                ("serial correlation", "serial_correlation",
                 lambda t: f"r = {t['r']:+.6f}, z = {t['statistic']:+.2f}"),
                ("runs", "runs",
                 lambda t: f"{t['runs']} runs ({t['expected']:.1f} expected), z = {t['statistic']:+.2f}")):
            test = reel[key]
            rows.append((f"reel {reel['reel']}", name, extra(test), test["p_value"], test["pass"]))
    for pair in fairness["cross_reel"]:
        test = pair["independence"]
        rows.append((f"reels {pair['reels'][0]} and {pair['reels'][1]}", "independence (chi-square)",
                     f"{test['statistic']:.2f}, {test['degrees_of_freedom']:.0f} df",
                     test["p_value"], test["pass"]))
    body = "".join(
        f'<tr><td class="name">{html.escape(where)}</td><td class="name">{html.escape(name)}</td>'
        f"<td>{html.escape(statistic)}</td><td>{p:.4f}</td><td>{verdict(passed)}</td></tr>"
        for where, name, statistic, p, passed in rows)
    return ('<table><tr><th class="name">reel</th><th class="name">test</th><th>statistic</th>'
            f"<th>p-value</th><th>at 99 %</th></tr>{body}</table>")


def figures_table(fairness):
    rows = []
    ret = fairness["return"]
    rows.append(("return to player", percent(ret["simulated"]),
                 f"{percent(ret['ci99_low'])} … {percent(ret['ci99_high'])}", percent(ret["exact"]),
                 verdict(ret["exact_inside"], "inside", "OUTSIDE")))
    for key, name in (("hit_frequency", "hit frequency"), ("free_spins_rate", "free spins"),
                      ("bonus_rate", "bonus game")):
        share = fairness[key]
        rows.append((name, percent(share["simulated"]),
                     f"{percent(share['ci99_low'])} … {percent(share['ci99_high'])}",
                     percent(share["exact"]), verdict(share["exact_inside"], "inside", "OUTSIDE")))
    volatility = fairness["volatility"]
    rows.append(("volatility (sd of a paid spin, total bets)", f"{volatility['sd']:.4f}", "",
                 f"{volatility['exact']:.4f}", ""))
    for key, name in (("mean_spins_between_free_spins", "mean spins between free spins"),
                      ("mean_spins_between_bonus_games", "mean spins between bonus games")):
        rows.append((name, f"{fairness[key]['simulated']:.1f}", "", f"{fairness[key]['exact']:.1f}",
                     ""))
    largest = fairness["largest_win"]
    rows.append(("largest win (total bets)", f"{largest['total_bets']:.2f}",
                 f"{largest['spins']} spin(s), probability {largest['probability']:.3g}",
                 f"top line award {largest['exact_top_award']:.2f}", ""))
    body = "".join(
        f'<tr><td class="name">{html.escape(name)}</td><td>{value}</td><td>{interval}</td>'
        f"<td>{exact}</td><td>{check}</td></tr>" for name, value, interval, exact, check in rows)
    return ('<table><tr><th class="name">figure</th><th>simulated</th><th>99 % interval</th>'
            f"<th>exact</th><th></th></tr>{body}</table>")


def page(report):
    fairness = report["fairness"]
    tests = fairness["tests"]
    summary = (f"{tests['count'] - tests['failed']} of {tests['count']} tests pass at 99 %; "
               f"with Holm's correction for the {tests['count']} tests: ")
    plots = (
        ("win-sizes", win_sizes_plot(fairness),
         "Share of paid spins by the size of their win (free spins and bonus games included)."),
        ("convergence", convergence_plot(fairness),
         "The return of the first N paid spins; the band is where it falls 99 times in 100 "
         "around the exact return."),
        ("stop-frequencies", stop_frequencies_plot(fairness),
         "Each stop's count over the count expected of a uniform draw."),
    )
    figures = "".join(
        f'<figure><img id="{name}" alt="{html.escape(caption)}" src="data:image/png;base64,{data}">'
        f"<figcaption>{html.escape(caption)}</figcaption></figure>" for name, data, caption in plots)
    return f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Fairness report</title>
<style>{STYLE}</style></head><body>
<h1>Fairness report</h1>
<p>{fairness['spins']} paid spins ({fairness['spins_drawn']} spins drawn, free spins included),
{html.escape(fairness['source'])}; the game's own stop drawing and evaluation.</p>
<p><strong>{html.escape(summary)}{verdict(tests['holm_pass'])}</strong></p>
<h2>Figures beside the exact report</h2>{figures_table(fairness)}
<h2>Plots</h2>{figures}
<h2>Tests of the stops drawn</h2>
<p>Every spin's stops in the order drawn. A test passes at 99 % when its p-value is 0.01 or more:
with a sound source each test fails once in 100 runs.</p>{tests_table(fairness)}
</body></html>
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            report = json.load(f)
    except (OSError, ValueError) as error:
        sys.exit(f"fairness_page.py: {sys.argv[1]}: {error}")
    if "fairness" not in report:
        sys.exit(f"fairness_page.py: {sys.argv[1]} holds no fairness run "
                 "(luckburrow-par --fairness N --json)")
    text = page(report)
    try:
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            f.write(text)
    except OSError as error:
        sys.exit(f"fairness_page.py: {error.strerror}: {sys.argv[2]}")


if __name__ == "__main__":
    main()
