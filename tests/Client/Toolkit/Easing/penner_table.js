// Samples the In, Out and InOut forms of the npm package "penner" at 1,001 points of [0, 1]
// (b = 0, c = 1, d = 1) and prints one row per curve: "<Family>Ease<Form>" then the values.
// Made the committed table penner_1001.tsv; the easing test runs it when node finds the package.
const penner = require(process.env.TAV_PENNER || "penner");
const families = ["Quad", "Expo", "Cubic", "Quart", "Quint", "Circ", "Sine", "Elastic", "Bounce", "Back"];
const forms = ["Out", "In", "InOut"];
const rows = [];
for (const f of families) {
  for (const k of forms) {
    const fn = penner["ease" + k + f];
    if (typeof fn !== "function") throw new Error("missing ease" + k + f);
    const vals = [];
    for (let i = 0; i <= 1000; ++i) vals.push(String(Number(fn(i / 1000, 0, 1, 1).toPrecision(9))));
    rows.push(f + "Ease" + k + "\t" + vals.join(" "));
  }
}
process.stdout.write(rows.join("\n") + "\n");
