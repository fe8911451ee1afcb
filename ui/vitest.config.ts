import { defineConfig } from 'vitest/config';
import { buildSettings } from './config/buildSettings.mjs';

export default defineConfig({
  // The default build settings, whatever the environment says, so tests do not depend on it.
  define: { __VELMORA_BUILD_SETTINGS__: JSON.stringify(buildSettings()) },
  test: {
    environment: 'jsdom',
    // Every suite starts in Spanish, whatever language jsdom's navigator reports.
    setupFiles: ['./tests/setup.ts'],
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
  },
});
