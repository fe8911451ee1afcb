// The interface's catalogues kept complete: both languages hold the same keys,
// each plural key has every plural form its language has (CLDR, through
// Intl.PluralRules), no text is empty, and every key is used somewhere in
// ui/'s sources (a key a t() call names, a table names, or a template such as
// `settings.general.${key}.label` stands for). A key used but missing fails to
// compile instead: the keys are typed from the Spanish catalogue.
//   node scripts/check-catalogues.mjs
import { readFileSync } from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";

const UI = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../ui");
const LANGUAGES = ["es", "en"];
const PLURAL = /_(zero|one|two|few|many|other)$/;

function flatten(tree, prefix = "", out = new Map()) {
  for (const [key, value] of Object.entries(tree)) {
    if (typeof value === "string") out.set(prefix + key, value);
    else if (value && typeof value === "object") flatten(value, `${prefix}${key}.`, out);
    else out.set(prefix + key, value);
  }
  return out;
}

const catalogues = Object.fromEntries(
  LANGUAGES.map((language) => [language, flatten(JSON.parse(readFileSync(path.join(UI, "i18n", `${language}.json`), "utf8")))]),
);
const problems = [];
const base = (key) => key.replace(PLURAL, "");

// Same keys (plural forms aside, which differ by language) in every catalogue.
const keySets = Object.fromEntries(LANGUAGES.map((l) => [l, new Set([...catalogues[l].keys()].map(base))]));
for (const language of LANGUAGES) {
  for (const other of LANGUAGES) {
    if (other === language) continue;
    for (const key of keySets[language]) if (!keySets[other].has(key)) problems.push(`${key}: in ${language}.json, not in ${other}.json`);
  }
}

// Plural forms: exactly the categories of the language; no empty or non-text values.
for (const language of LANGUAGES) {
  const categories = [...new Intl.PluralRules(language).resolvedOptions().pluralCategories].sort();
  const forms = new Map();
  for (const [key, value] of catalogues[language]) {
    if (typeof value !== "string" || value.trim() === "") problems.push(`${language}.json ${key}: empty or not a text`);
    const plural = PLURAL.exec(key);
    if (plural) forms.set(base(key), [...(forms.get(base(key)) ?? []), plural[1]]);
  }
  for (const [key, found] of forms) {
    if (found.sort().join() !== categories.join())
      problems.push(`${language}.json ${key}: plural forms ${found.join(", ")}; the language has ${categories.join(", ")}`);
  }
}

// Every key used: string literals and template literals of the interface's sources.
const sources = execFileSync("git", ["ls-files", "*.ts", "*.tsx"], { cwd: UI, encoding: "utf8" })
  .split("\n")
  .filter((file) => file && !file.startsWith("i18n/") && !/\.test\.tsx?$/.test(file) && !file.startsWith("e2e/"));
const literals = new Set();
const templates = [];
for (const file of sources) {
  const text = readFileSync(path.join(UI, file), "utf8");
  for (const match of text.matchAll(/'([a-zA-Z][\w.]*)'/g)) literals.add(match[1]);
  for (const match of text.matchAll(/`([a-zA-Z][\w.]*(?:\$\{[^}]*\}[\w.]*)+)`/g)) {
    const pattern = match[1]
      .split(/\$\{[^}]*\}/)
      .map((part) => part.replace(/[.]/g, "\\."))
      .join("[\\w-]+");
    templates.push(new RegExp(`^${pattern}$`));
  }
}
for (const key of keySets.es) {
  if (!literals.has(key) && !templates.some((pattern) => pattern.test(key))) problems.push(`${key}: in the catalogues, used nowhere`);
}

if (problems.length > 0) {
  console.log(problems.join("\n"));
  process.exit(1);
}
console.log(`${keySets.es.size} keys in ${LANGUAGES.join(" and ")}, complete and used`);
