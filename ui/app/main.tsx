// The texts first: the catalogues are set up before anything draws.
import '../i18n';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installSoundUnlock } from '../notify/sounds';
import { installStorageFailureNotice } from '../notify/storageFailure';
import { App } from './App';
import { installAutomationHooks } from './automation';
import { startHistory } from '../session/historyRecorder';
import './index.css';

installSoundUnlock();
installStorageFailureNotice();
installAutomationHooks();
startHistory();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
