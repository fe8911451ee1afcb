// Suites assert the program's own Spanish texts: each test starts in Spanish
// (jsdom reports en-US, and a test that switches language must not leak it).
import { beforeEach } from 'vitest';
import { setLanguage } from '../i18n';

beforeEach(() => setLanguage('es'));
