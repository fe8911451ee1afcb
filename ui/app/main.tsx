import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installSoundUnlock } from '../notify/sounds';
import { App } from './App';
import './index.css';

installSoundUnlock();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
