// Lint for the interface: JavaScript's and typescript-eslint's recommended
// rules, and React's hooks rules (the rules of hooks, exhaustive effect
// dependencies and the compiler's checks of purity, refs and state). Import
// direction and cycles are checked by dependency-cruiser
// (.dependency-cruiser.cjs), which resolves real module paths.
//   npx eslint .
import js from '@eslint/js';
import { defineConfig, globalIgnores } from 'eslint/config';
import i18next from 'eslint-plugin-i18next';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default defineConfig([
  globalIgnores(['dist/', 'fuzz/findings/', 'fuzz/corpus/']),
  js.configs.recommended,
  tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    languageOptions: { globals: { ...globals.browser } },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      // The room protocol's formatting codes are control characters: matching them is the point.
      'no-control-regex': 'off',
      // Effects with missing dependencies are faults here, not style.
      'react-hooks/exhaustive-deps': 'error',
      // A leading underscore marks a parameter kept for its position.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }],
      // Stores are made through state/guardedStores.ts, whose listeners cannot break their callers.
      'no-restricted-imports': [
        'error',
        {
          paths: [
            { name: 'zustand', importNames: ['create', 'createStore'], message: 'Make stores with state/guardedStores.ts.' },
            { name: 'zustand/vanilla', importNames: ['createStore'], message: 'Make stores with state/guardedStores.ts.' },
          ],
        },
      ],
    },
  },
  {
    files: ['state/guardedStores.ts', '**/*.test.ts', '**/*.test.tsx'],
    rules: { 'no-restricted-imports': 'off' },
  },
  {
    // Every text a person reads in a component comes from the catalogues
    // (ui/i18n/): text in JSX and the attributes a person reads or hears.
    // Allowed as they are: codes and symbols without letters, and upper-case
    // identifiers such as GIPHY.
    files: ['**/*.tsx'],
    ignores: ['**/*.test.tsx', 'e2e/**', 'fuzz/**', 'tests/**'],
    plugins: { i18next },
    rules: {
      'i18next/no-literal-string': [
        'error',
        {
          mode: 'jsx-only',
          'jsx-attributes': { include: ['title', 'aria-label', 'aria-description', 'alt', 'placeholder', 'label', 'text'] },
          words: { exclude: ['[0-9!-/:-@[-`{-~\\s●×]+', '[A-Z][A-Z0-9_-]+', '#[0-9a-fA-F]{3,8}'] },
          // Calls that take codes: a form field's name, a moderation level's command.
          callees: { exclude: ['t', 'field', 'levelAllows'] },
        },
      ],
    },
  },
  {
    // Build scripts, configuration, browser-layer suites and their tools run in Node.
    files: ['**/*.mjs', 'config/**', 'e2e/**', 'fuzz/**', 'tests/**', '*.config.ts', '**/*.test.ts', '**/*.test.tsx'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // The scrolled-up list advances its held lines in a ref while rendering;
    // until that hold becomes state, these two rules are off for this file only.
    files: ['chat/MessageList.tsx'],
    rules: { 'react-hooks/refs': 'off', 'react-hooks/preserve-manual-memoization': 'off' },
  },
  {
    files: ['**/*.cjs'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
    rules: { '@typescript-eslint/no-require-imports': 'off' },
  },
]);
