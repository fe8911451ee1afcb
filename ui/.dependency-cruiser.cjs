// Import direction of the interface, lowest layer first. A module imports
// only from its own folder and from layers below it; folders of one layer
// never import each other. Test files are held to the same rule (a test that
// drives several layers lives in the highest of them); every file may use the
// test helpers in tests/. Type-only imports count: they close cycles too.
//   npx depcruise --config .dependency-cruiser.cjs .
const LAYERS = [
  ['i18n'],
  ['host', 'config'],
  ['protocol'],
  ['state'],
  ['theme', 'notify'],
  ['session'],
  ['shared'],
  ['chat', 'browser', 'settings'],
  ['app'],
];

const folder = (names) => `^(${names.join('|')})/`;

const directionRules = LAYERS.flatMap((layer, rank) =>
  layer.flatMap((name) => {
    const siblings = layer.filter((other) => other !== name);
    const forbidden = [...siblings, ...LAYERS.slice(rank + 1).flat()];
    if (forbidden.length === 0) return [];
    const below = LAYERS.slice(0, rank).flat();
    return [
      {
        name: `${name}-imports-only-below`,
        comment:
          `${name}/ imports only from ${below.length ? below.join(', ') : 'no other folder'}` +
          (siblings.length ? ` (not from ${siblings.join(', ')}, its own layer)` : '') +
          ': the direction is i18n < host, config < protocol < state < theme, notify < session < shared < chat, browser, settings < app.',
        severity: 'error',
        from: { path: folder([name]) },
        to: { path: folder(forbidden) },
      },
    ];
  }),
);

module.exports = {
  forbidden: [
    ...directionRules,
    {
      name: 'no-circular',
      comment: 'Modules that import each other, directly or through others (type imports included).',
      severity: 'error',
      from: {},
      to: { circular: true },
    },
    {
      name: 'not-to-unresolvable',
      comment: 'An import that names no existing module.',
      severity: 'error',
      from: {},
      to: { couldNotResolve: true },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^(node_modules|dist|e2e|public)/' },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.json' },
    enhancedResolveOptions: {
      exportsFields: ['exports'],
      conditionNames: ['import', 'require', 'node', 'default', 'types'],
      extensions: ['.ts', '.tsx', '.mts', '.mjs', '.js', '.d.mts', '.json'],
    },
    reporterOptions: { text: { highlightFocused: true } },
  },
};
