// The texts first: the catalogues are set up before anything draws.
import '../i18n';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { reportUncaughtErrors, setPrivateTexts } from '../host/errorReports';
import { preferences } from '../state/profile/preferences';
import { installSoundUnlock } from '../notify/sounds';
import { installStorageFailureNotice } from '../notify/storageFailure';
import { App } from './App';
import { installAutomationHooks } from './automation';
import { watchPageClosing } from './startMarker';
import { startHistory } from '../session/historyRecorder';
import { followLanguageChoice } from '../state/profile/interfaceLanguage';
import './index.css';

// First, so that what goes wrong from here on is kept.
reportUncaughtErrors();
setPrivateTexts(() => {
  const { username, personalMessage, proxy } = preferences.getState();
  return [username, personalMessage, proxy.username];
});
followLanguageChoice();
installSoundUnlock();
installStorageFailureNotice();
installAutomationHooks();
watchPageClosing();
startHistory();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
