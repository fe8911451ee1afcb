import { copyFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// Every route gets its own start document, so the host's asset lookup and a
// plain static server both answer a reload on any page with the interface.
const ROUTE_DOCUMENTS = ['chatrooms/index.html', 'chats/index.html', 'chats/chatroom/index.html', 'settings/index.html', '404.html'];

function routeDocuments(): Plugin {
  let outDir = 'dist';
  return {
    name: 'velmora-route-documents',
    apply: 'build',
    configResolved(config) {
      outDir = path.resolve(config.root, config.build.outDir);
    },
    async closeBundle() {
      const index = path.join(outDir, 'index.html');
      for (const doc of ROUTE_DOCUMENTS) {
        const target = path.join(outDir, doc);
        await mkdir(path.dirname(target), { recursive: true });
        await copyFile(index, target);
      }
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), routeDocuments()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    sourcemap: false,
  },
});
